#include "platform/SpoolDirectory.h"

#ifndef _WIN32

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillmar::platform {

namespace {

FileStamp stampOf(const struct stat& st)
{
    FileStamp stamp;
    stamp.kind = S_ISREG(st.st_mode) ? FileStamp::Kind::Regular
        : S_ISDIR(st.st_mode)        ? FileStamp::Kind::Directory
                                     : FileStamp::Kind::Other;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.owner = st.st_uid;
    stamp.links = static_cast<unsigned>(st.st_nlink);
    stamp.mode = st.st_mode & 07777;
    return stamp;
}

bool isDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Whether user is a member of group (as primary or supplementary group).
bool inGroup(unsigned user, unsigned group)
{
    const passwd* account = getpwuid(user);
    if (!account)
        return false;
    if (account->pw_gid == group)
        return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgrouplist(account->pw_name, account->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (getgrouplist(account->pw_name, account->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    for (int i = 0; i < count; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    }
    return false;
}

} // namespace

std::optional<FileStamp> StampOfPath(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

QString SpoolFile::fileName() const
{
    return m_path.mid(m_path.lastIndexOf(u'/') + 1);
}

FileStamp SpoolFile::current() const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return {};
    return stampOf(st);
}

bool SpoolFile::rewind() const
{
    return m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) == 0;
}

SpoolFile SpoolFile::openPath(const QString& path, QString* error)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".")
        : slash == 0                 ? QStringLiteral("/")
                                     : path.left(slash);
    const std::optional<SpoolDirectory> dir = SpoolDirectory::open(folder);
    if (!dir) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    SpoolFile file = dir->openFile(QFile::encodeName(path.mid(slash + 1)), error);
    // The full path as the caller gave it.
    file.m_path = path;
    return file;
}

std::optional<SpoolDirectory> SpoolDirectory::open(const QString& folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    // The configured path may itself pass through links (an administrator's choice); the
    // caller compares identity() with the folder it saw at the start.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return SpoolDirectory(fd, folder, stampOf(st));
}

QString SpoolDirectory::pathOf(const QByteArray& name) const
{
    QString path = m_folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + QFile::decodeName(name);
}

QList<SpoolDirectory::Entry> SpoolDirectory::entries() const
{
    QList<Entry> list;
    // A descriptor of its own: closedir closes it, and the read position is its own.
    const int listFd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return list;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return list;
    }
    while (const dirent* entry = readdir(dir)) {
        if (isDotEntry(entry->d_name))
            continue;
        struct stat st;
        if (fstatat(m_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        list.append({ QByteArray(entry->d_name), stampOf(st) });
    }
    closedir(dir);
    return list;
}

std::optional<FileStamp> SpoolDirectory::stat(const QByteArray& name) const
{
    struct stat st;
    if (fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return stampOf(st);
}

SpoolFile SpoolDirectory::openFile(const QByteArray& name, QString* error) const
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return SpoolFile();
    };
    // O_NOFOLLOW refuses a link at the name; O_NONBLOCK keeps a FIFO without writer (or a
    // device) from hanging the open; O_NOCTTY keeps a terminal from becoming ours.
    const int fd
        = ::openat(m_fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("geen gewoon bestand"));
    }
    // Reading a regular file never blocks; clear the flag for readers that check it.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    SpoolFile file(fd, pathOf(name), stampOf(st));
    file.m_name = name;
    return file;
}

SpoolDirectory::Removal SpoolDirectory::removeIfSame(const QByteArray& name, const FileStamp& file) const
{
    // Between this look and the removal lie microseconds; a writer that replaces the file
    // inside them is the one case left, and it needs a rename timed to that instant.
    const std::optional<FileStamp> now = stat(name);
    if (!now)
        return Removal::Gone;
    if (!now->unchanged(file))
        return Removal::Replaced;
    if (::unlinkat(m_fd, name.constData(), 0) == 0)
        return Removal::Removed;
    return errno == ENOENT ? Removal::Gone : Removal::Failed;
}

bool SpoolDirectory::ownerCouldWrite(unsigned user) const
{
    if (user == 0)
        return true;
    const unsigned wx = S_IWOTH | S_IXOTH;
    if (user == m_identity.owner)
        return ((m_identity.mode >> 6) & wx) == wx;
    // Access goes by the first class that applies: owner, then group, then others.
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        return false;
    if (inGroup(user, st.st_gid))
        return ((m_identity.mode >> 3) & wx) == wx;
    return (m_identity.mode & wx) == wx;
}

} // namespace quillmar::platform

#endif
