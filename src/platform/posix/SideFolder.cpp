/*
 * Holds a subfolder of the spool folder, and the spool folder itself, by descriptor. Files are
 * moved in, listed, opened and removed by names relative to those descriptors, so later changes to
 * the paths above them are not followed. open accepts only a real folder, not a link, owned by
 * this user or by the spool folder's owner. moveIn tries names through GiveFirstFreeName until one
 * is free. Failures become Dutch text with the system's words for the error appended.
 */
#include "platform/SideFolder.h"

#include "platform/FailureWords.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillmar::platform {

namespace {

QString words(const QString& what, int error)
{
    return what + QStringLiteral(": ") + QString::fromStdString(FailureWords::fileError(error));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Returns 0 on success, EEXIST when the target name is taken, and otherwise the errno of the
// failed step.
int RenameWithoutReplacing(int fromDir, const char* from, int toDir, const char* to)
{
#ifdef SYS_renameat2
    constexpr unsigned NoReplace = 1; // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, fromDir, from, toDir, to, NoReplace) == 0)
        return 0;
    // EINVAL or ENOSYS mean the kernel or file system lacks the no-replace flag; other errors are
    // final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // File systems without the no-replace rename: a hard link fails on a taken name.
    if (::linkat(fromDir, from, toDir, to, 0) == 0) {
        ::unlinkat(fromDir, from, 0);
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    struct stat there
    {
    };
    // Where linking failed for another reason, an existing target, even a dangling link, still
    // counts as taken.
    if (::fstatat(toDir, to, &there, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromDir, from, toDir, to) == 0 ? 0 : errno;
}

std::optional<SideFolder> SideFolder::open(
    const QString& spoolFolder, const QString& name, bool create, QString* error)
{
    const QString path = QDir(spoolFolder).filePath(name);
    // The spool folder itself is the one the settings name, link or not.
    const int spool = ::open(QFile::encodeName(spoolFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (spool < 0) {
        *error = words(QStringLiteral("map %1 kan niet worden geopend").arg(shown(spoolFolder)), errno);
        return std::nullopt;
    }
    const QByteArray entry = QFile::encodeName(name);
    // EEXIST is accepted; the openat below checks that the entry is a folder.
    if (create && ::mkdirat(spool, entry.constData(), 0777) != 0 && errno != EEXIST) {
        *error = words(QStringLiteral("map %1 kan niet worden gemaakt").arg(shown(path)), errno);
        ::close(spool);
        return std::nullopt;
    }
    const int fd = ::openat(spool, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW makes a link fail with ELOOP; it is reported like ENOTDIR, as not a folder.
        const int reason = errno == ELOOP ? ENOTDIR : errno;
        *error = reason == ENOTDIR
            ? QStringLiteral("%1 is geen map (maar bijvoorbeeld een koppeling)").arg(shown(path))
            : words(QStringLiteral("map %1 kan niet worden geopend").arg(shown(path)), reason);
        ::close(spool);
        return std::nullopt;
    }
    struct stat folder
    {
    }, parent {};
    const bool known = ::fstat(fd, &folder) == 0 && ::fstat(spool, &parent) == 0;
    // A subfolder owned neither by this user nor by the spool folder's owner is refused, as is one
    // whose owner cannot be read.
    if (!known || (folder.st_uid != ::geteuid() && folder.st_uid != parent.st_uid)) {
        *error = QStringLiteral("map %1 is niet van de eigenaar van de spoolmap en wordt niet gebruikt")
                     .arg(shown(path));
        ::close(fd);
        ::close(spool);
        return std::nullopt;
    }
    return SideFolder(spool, fd, path);
}

QString SideFolder::moveIn(const QByteArray& fileName, const QByteArray& name, QString* error) const
{
    int result = 0;
    // The file is moved from the spool folder. Each try maps 0 to Given, EEXIST to Taken and any
    // other error to Failed. result keeps the last error for the message when no name was given.
    const QByteArray target = core::GiveFirstFreeName(name, [&](const QByteArray& candidate) {
        result = RenameWithoutReplacing(m_spool, fileName.constData(), m_fd, candidate.constData());
        return result == 0     ? core::NameTry::Given
            : result == EEXIST ? core::NameTry::Taken
                               : core::NameTry::Failed;
    });
    if (!target.isEmpty())
        return QDir(m_path).filePath(QFile::decodeName(target));
    *error = words(QStringLiteral("%1 kan niet worden verplaatst").arg(QFile::decodeName(fileName)), result);
    return {};
}

QList<QByteArray> SideFolder::files() const
{
    QList<QByteArray> names;
    // fdopendir hands the descriptor to closedir, so a duplicate is listed and m_fd stays open.
    const int listing = ::dup(m_fd);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st
        {
        };
        // Only regular files and links are listed; "." and ".." and subfolders are left out as
        // directories.
        if (::fstatat(m_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

bool SideFolder::remove(const QByteArray& name) const
{
    return ::unlinkat(m_fd, name.constData(), 0) == 0;
}

int SideFolder::openFile(const QByteArray& name, QString* error) const
{
    const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st
    {
    };
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        return fd;
    // A reason of 0 means the name opened but is not a regular file; ELOOP means a link. Both get
    // the same text.
    const int reason = fd < 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    const QString what = QDir(m_path).filePath(QFile::decodeName(name));
    *error = reason == 0 || reason == ELOOP
        ? QStringLiteral("%1 is geen gewoon bestand").arg(shown(what))
        : words(QStringLiteral("%1 kan niet worden gelezen").arg(shown(what)), reason);
    return -1;
}

} // namespace quillmar::platform
