/*
 * Reads a settings file whole with POSIX calls, but only when it is a regular file no larger than
 * the limit, and tells whether a path names nothing at all. Any failure while reading answers no
 * value rather than part of the file.
 */
#include "core/SettingsFileRead.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmar::core {

std::optional<std::string> ReadSettingsBytes(const QString& path, qint64 limit)
{
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO; the S_ISREG test below
    // then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit;
    char buffer[16384];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Checked again while reading, as the file may grow after fstat: with a limit of 65536, a
        // file grown to 70000 bytes fails here.
        ok = qint64(bytes.size()) <= limit;
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return bytes;
}

bool NothingAtPath(const QString& path)
{
    struct stat st
    {
    };
    // A dangling link counts as something there, and an error other than ENOENT, such as EACCES,
    // also answers false.
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

} // namespace quillmar::core
