/*
 * Appends through a descriptor from OpenGuarded and checks with fstat that it is a regular file.
 * It then writes in a loop until every byte is out. Each failure is turned into words by Reason
 * and passed through Refuse, which always returns false so that callers can return its result
 * directly.
 */
#include "core/GuardedAppend.h"

#include "platform/FailureWords.h"
#include "platform/GuardedOpen.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmar::core {

namespace {

bool Refuse(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

QString Reason(int errorNumber)
{
    if (errorNumber == ELOOP)
        return QStringLiteral("een koppeling wordt niet gevolgd");
    if (errorNumber == ENXIO)
        return QStringLiteral("geen gewoon bestand");
    return QString::fromStdString(platform::FailureWords::fileError(errorNumber));
}

} // namespace

bool AppendGuarded(const QString& path, const QByteArray& bytes, QString* error)
{
    const int fd = platform::OpenGuarded(path, platform::OpenFor::Appending);
    if (fd < 0)
        return Refuse(error, Reason(errno));
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Refuse(error, QStringLiteral("geen gewoon bestand"));
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(left));
        // An interrupted write is retried. A write of zero bytes is treated as ENOSPC, so the loop
        // cannot spin without progress.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int failure = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return Refuse(error, Reason(failure));
        }
        data += n;
        left -= n;
    }
    // A failing close is reported as a failed append, since the data may not have reached the
    // file.
    if (::close(fd) != 0)
        return Refuse(error, Reason(errno));
    return true;
}

} // namespace quillmar::core
