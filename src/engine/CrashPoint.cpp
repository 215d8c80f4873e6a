#include "engine/CrashPoint.h"

#include <QByteArray>
#include <QtGlobal>

#include <csignal>
#include <cstdlib>

namespace quillmar::engine {

void CrashPoint(const char* step)
{
    static const QByteArray chosen = qgetenv("QUILLMAR_TEST_KILL_AT");
    if (chosen.isEmpty() || chosen != step)
        return;
        // As a kill from outside: no handler, no clean-up. Windows has no SIGKILL.
#ifdef SIGKILL
    std::raise(SIGKILL);
#endif
    std::_Exit(137);
}

} // namespace quillmar::engine
