/*
 * Carries out the whole-or-nothing write with POSIX calls on a folder descriptor, so every later
 * step acts on the folder that open vetted. open checks the folder and any file at the name, then
 * makes the new file, unnamed or under a random name. write appends to it, finishWriting syncs,
 * names and closes it, and giveName moves it onto its final name. A failure is recorded by fail,
 * after which writes stop and discard removes the new file.
 */
#include "core/WholeFileWriter.h"

#include "core/UserAccess.h"
#include "platform/FileNameBytes.h"
#include "platform/SideFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmar::core {

namespace {

QByteArray TemporaryName()
{
    // Base 36 keeps the random 64-bit number short: a draw of 35 would give ".qmz.tmp".
    return ".qm" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

// The reason in the user's words for the errors that writing a file commonly meets.
QString ReasonOf(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return QStringLiteral("toegang geweigerd");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("de map bestaat niet");
    case ENOSPC:
        return QStringLiteral("de schijf is vol");
    case EDQUOT:
        return QStringLiteral("het schijfquotum is bereikt");
    case EROFS:
        return QStringLiteral("het bestandssysteem is alleen-lezen");
    default:
        // Any other error number falls back to the C library's text in the local encoding.
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

} // namespace

WholeFileWriter::~WholeFileWriter()
{
    discard();
    if (m_dir >= 0)
        ::close(m_dir);
}

void WholeFileWriter::fail(int errorNumber)
{
    fail(ReasonOf(errorNumber));
}

void WholeFileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Only a name this writer created is unlinked; open clears the name when no file could be made
    // under it.
    if (!m_tempName.isEmpty() && m_dir >= 0)
        ::unlinkat(m_dir, m_tempName.constData(), 0);
    m_tempName.clear();
}

bool WholeFileWriter::open()
{
    const QFileInfo info(m_path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // A name made from a spool file's name keeps the bytes that are no UTF-8.
    m_name = platform::FileNameBytes(info.fileName());
    if (m_name.isEmpty()) {
        fail(QStringLiteral("geen bestandsnaam"));
        return false;
    }
    m_dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    // With O_NOFOLLOW, a folder path whose last component is a link fails with ELOOP or ENOTDIR.
    // lstat tells which case this is, and only a real link is reopened, following it, and then
    // vetted by its owner.
    if (m_dir < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        struct stat link
        {
        };
        if (::lstat(folder.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            m_dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            struct stat target
            {
            };
            if (m_dir >= 0 && ::fstat(m_dir, &target) == 0 && link.st_uid != 0 && link.st_uid != ::geteuid()
                && !UserMay(link.st_uid, target, S_IWOTH | S_IXOTH)) {
                fail(QStringLiteral("de map is een koppeling naar een map waarin de eigenaar van de "
                                    "koppeling niet mag schrijven"));
                return false;
            }
        } else {
            errno = ENOTDIR;
        }
    }
    if (m_dir < 0) {
        fail(errno);
        return false;
    }

    // A file there keeps its permissions; one that may not be written is not replaced.
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat existing
    {
    };
    if (::fstatat(m_dir, m_name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(existing.st_mode)) {
        // AT_EACCESS tests with the effective user and group, as a write by this process would.
        if (::faccessat(m_dir, m_name.constData(), W_OK, AT_EACCESS) != 0) {
            fail(errno);
            return false;
        }
        mode = existing.st_mode & 07777;
        keepMode = true;
    }

#ifdef O_TMPFILE
    // Without a name until it is complete: a process killed while it writes leaves nothing.
    m_fd = ::openat(m_dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#endif
    // Where O_TMPFILE is missing or refused, up to 100 random names are tried; only EEXIST earns
    // another try, and any other error stops at once.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_tempName = TemporaryName();
        m_fd = ::openat(
            m_dir, m_tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_tempName.clear();
        fail(errno);
        return false;
    }
    // The mode given to openat is cut by the umask; fchmod restores the old file's bits exactly,
    // so 0664 under umask 022 does not become 0644.
    if (keepMode)
        ::fchmod(m_fd, mode);
    return true;
}

void WholeFileWriter::write(const char* data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<std::size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            fail(written < 0 ? errno : ENOSPC);
            return;
        }
        data += written;
        size -= written;
    }
}

// An unnamed new file gets its temporary name, once it is complete.
bool WholeFileWriter::nameTemporary()
{
    // linkat through /proc/self/fd with AT_SYMLINK_FOLLOW names the unnamed file; where that path
    // is missing (ENOENT), the AT_EMPTY_PATH form on the descriptor itself is tried.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryName();
        int result = ::linkat(AT_FDCWD, self.constData(), m_dir, name.constData(), AT_SYMLINK_FOLLOW);
        if (result != 0 && errno == ENOENT)
            result = ::linkat(m_fd, "", m_dir, name.constData(), AT_EMPTY_PATH);
        if (result == 0) {
            m_tempName = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    fail(errno);
    return false;
}

// The new file complete and on disk, named and closed; false when any step failed.
bool WholeFileWriter::finishWriting()
{
    if (!m_failed && m_fd < 0)
        fail(QStringLiteral("het bestand is niet geopend"));
    // fsync comes before naming, so the file gets a name only after its bytes are on disk.
    if (!m_failed && ::fsync(m_fd) != 0)
        fail(errno);
    // Only a file made with O_TMPFILE lacks a temporary name here; it gets one so that giveName
    // can rename it.
    if (!m_failed && m_tempName.isEmpty())
        nameTemporary();
    if (m_fd >= 0) {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0)
            fail(errno);
    }
    if (m_failed)
        discard();
    return !m_failed;
}

NameTry WholeFileWriter::giveName(const QByteArray& name, bool replace)
{
    // RenameWithoutReplacing returns an error number itself. EEXIST, when not replacing, means the
    // name is taken and is answered as Taken rather than recorded as a failure.
    const int result = replace
        ? (::renameat(m_dir, m_tempName.constData(), m_dir, name.constData()) == 0 ? 0 : errno)
        : platform::RenameWithoutReplacing(m_dir, m_tempName.constData(), m_dir, name.constData());
    if (result == 0)
        return NameTry::Given;
    if (result == EEXIST && !replace)
        return NameTry::Taken;
    fail(result);
    return NameTry::Failed;
}

} // namespace quillmar::core
