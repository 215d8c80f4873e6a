/*
 * Decides from mode bits alone whether another user could reach a file. UserMay picks the one
 * permission class that applies to the user, as the kernel does, and tests the wanted bits in it;
 * UserCouldRead also needs search permission on every folder up to the root. ownerToCheckFor names
 * the owner to check for, or none when root or this process owns the file.
 */
#include "core/UserAccess.h"

#include "core/GuardedRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace quillmar::core {

namespace {

bool InGroup(uid_t uid, gid_t gid)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (found->pw_gid == gid)
        return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // The first call, with room for 64 groups, fails when the user has more and sets count to the
    // number needed; the second call uses that size.
    if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

} // namespace

bool UserMay(unsigned uid, const struct stat& status, mode_t othersMask)
{
    if (uid == 0)
        return true;
    // Each class is shifted into the others position, so a mask of S_I*OTH bits tests any class.
    // With mode 0750, the owner gets 07 and passes S_IWOTH|S_IXOTH (03); a group member gets 05
    // and fails for lack of write.
    mode_t granted = status.st_mode & S_IRWXO;
    if (status.st_uid == uid)
        granted = (status.st_mode & S_IRWXU) >> 6;
    else if (InGroup(uid, status.st_gid))
        granted = (status.st_mode & S_IRWXG) >> 3;
    return (granted & othersMask) == othersMask;
}

bool UserCouldRead(unsigned uid, const QString& path, const struct stat& file)
{
    if (uid == 0)
        return true;
    if (!UserMay(uid, file, S_IROTH))
        return false;
    QString folder = QFileInfo(path).absolutePath();
    while (true) {
        struct stat status
        {
        };
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !UserMay(uid, status, S_IXOTH))
            return false;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder || folder == QDir::rootPath())
            return true;
        folder = parent;
    }
}

std::optional<unsigned> ReadOnBehalfOf::ownerToCheckFor(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return ownerToCheckFor(status.st_uid);
}

std::optional<unsigned> ReadOnBehalfOf::ownerToCheckFor(unsigned owner)
{
    if (owner == 0 || owner == ::geteuid())
        return std::nullopt;
    return owner;
}

} // namespace quillmar::core
