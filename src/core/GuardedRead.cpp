/*
 * Reads a whole file under guard. OpenGuarded opens it, fstat checks that it is regular and within
 * the limit, and while a ReadOnBehalfOf is current the job owner must be able to read it as well.
 * The current scope lives in one static pointer: each ReadOnBehalfOf makes itself current on
 * construction and restores the outer one on destruction, so scopes nest like a stack. Each
 * refusal is recorded once in the current scope as "path: reason".
 */
#include "core/GuardedRead.h"

#include "core/UserAccess.h"
#include "platform/GuardedOpen.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmar::core {

namespace {

ReadOnBehalfOf*& Current()
{
    static ReadOnBehalfOf* current = nullptr;
    return current;
}

// Closes the descriptor on every return path of ReadGuarded, refusals included.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<QByteArray> ReadGuarded(const QString& path, qint64 limit, QString* error)
{
    // Every refusal goes through here. It fills the caller's error and adds "path: reason" to the
    // current scope's list unless that exact text is already there.
    const auto Refuse = [&path](QString* sink, const QString& reason) -> std::optional<QByteArray> {
        if (sink)
            *sink = reason;
        if (ReadOnBehalfOf* scope = Current()) {
            const QString refusal = path + QStringLiteral(": ") + reason;
            if (!scope->m_refusals.contains(refusal))
                scope->m_refusals.append(refusal);
        }
        return std::nullopt;
    };
    const Descriptor fd(platform::OpenGuarded(path, platform::OpenFor::Reading));
    if (fd.get() < 0) {
        // errno is inspected right after the failed open, before any other call can change it.
        if (errno == ELOOP)
            return Refuse(error, QStringLiteral("een koppeling wordt niet gevolgd"));
        if (errno == ENOENT)
            return Refuse(error, QStringLiteral("het bestand bestaat niet"));
        if (errno == EACCES || errno == EPERM)
            return Refuse(error, QStringLiteral("toegang geweigerd"));
        return Refuse(error, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat status
    {
    };
    if (::fstat(fd.get(), &status) != 0)
        return Refuse(error, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return Refuse(error, QStringLiteral("geen gewoon bestand"));
    if (status.st_size > limit)
        return Refuse(error, QStringLiteral("groter dan %1 MiB").arg(limit / (1024 * 1024)));
    // The owner check uses the stat of the opened descriptor, so the file checked is the file
    // read.
    if (Current() && Current()->m_user && !UserCouldRead(*Current()->m_user, path, status))
        return Refuse(error, QStringLiteral("de eigenaar van de opdracht mag dit bestand niet lezen"));

    QByteArray bytes;
    // Sized from fstat for a single pass. The loop still reads to end of file, since the size may
    // have changed since.
    bytes.resize(static_cast<qsizetype>(status.st_size));
    qint64 read = 0;
    while (true) {
        // A full buffer grows in 64 KiB steps. With a 16 MiB limit, a buffer already past 16 MiB
        // when full is refused, so at most one step beyond the limit is read.
        if (read == bytes.size()) {
            // The file grew since: read on, up to the limit.
            if (bytes.size() > limit)
                return Refuse(error, QStringLiteral("groter dan %1 MiB").arg(limit / (1024 * 1024)));
            bytes.resize(bytes.size() + 65536);
        }
        const ssize_t n
            = ::read(fd.get(), bytes.data() + read, static_cast<std::size_t>(bytes.size() - read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Refuse(error, QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        read += n;
    }
    // Drops the unused tail left when the file shrank or the last 64 KiB step was not filled.
    bytes.truncate(static_cast<qsizetype>(read));
    return bytes;
}

ReadOnBehalfOf::ReadOnBehalfOf(std::optional<unsigned> user)
    : m_user(user)
    , m_outer(Current())
{
    Current() = this;
}

ReadOnBehalfOf::~ReadOnBehalfOf()
{
    Current() = m_outer;
}

} // namespace quillmar::core
