#include "engine/CrashPoint.h"

#include <QByteArray>
#include <QtGlobal>

#include <csignal>

void CrashPoint(const char* step)
{
    static const QByteArray chosen = qgetenv("QUILLMAR_TEST_KILL_AT");
    if (!chosen.isEmpty() && chosen == step)
        std::raise(SIGKILL);
}
