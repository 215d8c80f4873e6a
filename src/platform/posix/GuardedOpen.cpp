#include "platform/GuardedOpen.h"

#include <QFile>

#include <fcntl.h>

namespace quillmar::platform {

int OpenGuarded(const QString& path, OpenFor how, unsigned createMode)
{
    // O_NONBLOCK keeps a FIFO without writer (or a device) from hanging the open; reads and
    // writes of regular files never wait anyway. O_NOCTTY keeps a terminal from becoming ours.
    int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    switch (how) {
    case OpenFor::Reading:
        flags |= O_RDONLY;
        break;
    case OpenFor::Appending:
        flags |= O_WRONLY | O_APPEND | O_CREAT;
        break;
    case OpenFor::ReadingAppending:
        flags |= O_RDWR | O_APPEND | O_CREAT;
        break;
    }
    return ::open(QFile::encodeName(path).constData(), flags, static_cast<mode_t>(createMode));
}

} // namespace quillmar::platform
