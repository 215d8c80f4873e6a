#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmar::core {

// Reading the files that a spool file points to (report layouts, their images), which may
// name anything: a file is read only when it is a regular file reached without a link at its
// name, not larger than the limit, and opened without waiting (a FIFO or a device neither
// hangs nor floods the program). While a ReadOnBehalfOf lives, a file is read only when that
// user could read it himself, so that a job cannot fetch files its writer may not see.

inline constexpr qint64 LayoutSizeLimit = qint64(16) * 1024 * 1024;
inline constexpr qint64 ImageSizeLimit = qint64(64) * 1024 * 1024;

// The file's bytes, or nothing with the reason in words in error.
std::optional<QByteArray> ReadGuarded(const QString& path, qint64 limit, QString* error = nullptr);

// Files read through ReadGuarded while it lives must be readable by the user (the owner of the
// job in hand). One at a time; nesting restores the one before.
class ReadOnBehalfOf
{
public:
    explicit ReadOnBehalfOf(std::optional<unsigned> user);
    ~ReadOnBehalfOf();

    // The files refused while it lives, each once: "path: reason".
    QStringList refusals() const { return m_refusals; }
    ReadOnBehalfOf(const ReadOnBehalfOf&) = delete;
    ReadOnBehalfOf& operator=(const ReadOnBehalfOf&) = delete;

    // The owner of the file, when this program runs as another user and so must check for him;
    // nothing when it runs as the owner (the system checks then) or the file is root's, and
    // on Windows, where the system checks for the program's own user only.
    static std::optional<unsigned> ownerToCheckFor(const QString& path);
    static std::optional<unsigned> ownerToCheckFor(unsigned owner);

private:
    friend std::optional<QByteArray> ReadGuarded(const QString&, qint64, QString*);
    std::optional<unsigned> m_user;
    ReadOnBehalfOf* m_outer;
    QStringList m_refusals;
};

} // namespace quillmar::core
