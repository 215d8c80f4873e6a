#include "shell/SettingsLock.h"

#include "core/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace quillmar::shell {

namespace {

// Whether another manager holds the file: managers take write locks, which only users who may
// write the file can take. A read lock (anyone who may read the file can take one) is no
// manager's and stops none.
bool heldByOthers(int fd)
{
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_WRLCK;
}

// A write lock of the open file (not of the process, so closing another handle of the same
// file elsewhere in the program keeps it): 0; EAGAIN when another manager holds it; EPERM
// when someone merely reading holds a lock on it.
int lockOpenFile(int fd)
{
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return 0;
    if (errno != EACCES && errno != EAGAIN)
        return errno;
    return heldByOthers(fd) ? EAGAIN : EPERM;
}

QString userName(uid_t uid)
{
    const passwd* account = ::getpwuid(uid);
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(uid);
}

// Which process holds a lock of the open file on that file: the kernel lists the locks of each
// open file in /proc/<pid>/fdinfo (readable for our own processes, for root all of them).
QString holderOf(const struct stat& file)
{
    const QByteArray needle = QByteArray(" ")
        + QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(qulonglong(file.st_ino)) + ' ';
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == self || pid.front() < QLatin1Char('0') || pid.front() > QLatin1Char('9'))
            continue;
        const QString fdinfo = QStringLiteral("/proc/%1/fdinfo").arg(pid);
        for (const QString& fd : QDir(fdinfo).entryList(QDir::Files)) {
            QFile info(fdinfo + QLatin1Char('/') + fd);
            if (!info.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = info.readAll();
            if (!text.contains("OFDLCK") || !text.contains(needle))
                continue;
            struct stat process
            {
            };
            const QString user
                = ::stat(QFile::encodeName(QStringLiteral("/proc/") + pid).constData(), &process) == 0
                ? userName(process.st_uid)
                : QStringLiteral("?");
            return QStringLiteral("proces %1 van gebruiker %2").arg(pid, user);
        }
    }
    return {};
}

} // namespace

struct SettingsLock::Held
{
    int lockFile = -1;
    std::vector<int> settingsFiles; // the settings file as it was at each save
    QLocalServer server;

    ~Held()
    {
        for (const int fd : settingsFiles)
            ::close(fd);
        if (lockFile >= 0)
            ::close(lockFile);
    }

    // What the attempt to lock the open file fd came to (result: 0 or an error number, see
    // lockOpenFile). The descriptor stays open, for the caller to keep, only when the lock
    // was taken; a lock that another manager holds is refused with the holder's name.
    static Claim settle(SettingsLock& lock, int fd, int result, const struct stat& file)
    {
        if (result == 0)
            return Claim::Taken;
        ::close(fd);
        if (result != EAGAIN)
            return Claim::Impossible;
        lock.refuse(holderOf(file));
        return Claim::Held;
    }
};

SettingsLock::SettingsLock(core::Settings& settings)
    : m_settings(settings)
    , m_settingsFile(settings.iniPath())
    , m_held(std::make_unique<Held>())
{
#ifdef Q_OS_LINUX
    m_held->server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
#endif
}

SettingsLock::~SettingsLock()
{
    QObject::disconnect(m_written);
}

SettingsLock::Claim SettingsLock::lockSettingsFile()
{
    const int fd = ::open(QFile::encodeName(m_settingsFile).constData(),
        O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat file
    {
    };
    if (fd < 0 || ::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return Claim::Impossible;
    }
    const bool ours = std::any_of(m_held->settingsFiles.begin(), m_held->settingsFiles.end(), [&](int held) {
        struct stat heldFile
        {
        };
        return ::fstat(held, &heldFile) == 0 && heldFile.st_dev == file.st_dev
            && heldFile.st_ino == file.st_ino;
    });
    if (ours) {
        ::close(fd);
        return Claim::Taken;
    }
    const Claim claim = Held::settle(*this, fd, lockOpenFile(fd), file);
    if (claim == Claim::Taken)
        m_held->settingsFiles.push_back(fd);
    return claim;
}

SettingsLock::Claim SettingsLock::lockBeside(const QString& folderPath)
{
    const QFileInfo settings(m_settingsFile);
    const QByteArray name
        = QFile::encodeName(QLatin1Char('.') + settings.fileName() + QStringLiteral(".lock"));
    const int dir = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return Claim::Impossible;
    struct stat folder
    {
    }, owner {}, file {};
    // Readable for nobody else, so that nobody else can even hold a read lock on it.
    const int fd = ::openat(
        dir, name.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    const bool known
        = ::fstat(dir, &folder) == 0 && ::stat(QFile::encodeName(m_settingsFile).constData(), &owner) == 0;
    ::close(dir);
    if (fd < 0)
        return Claim::Impossible;
    // A lock file that someone else made (who may write the folder, a shared one with the
    // sticky bit say) is not ours, and would let him stop this manager: it is passed over.
    const bool ours = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode)
        && (file.st_uid == ::geteuid() || file.st_uid == folder.st_uid
            || (known && file.st_uid == owner.st_uid));
    const Claim claim = Held::settle(*this, fd, ours ? lockOpenFile(fd) : EPERM, file);
    if (claim == Claim::Taken) {
        if (file.st_uid == ::geteuid())
            ::fchmod(fd, 0600);
        m_held->lockFile = fd;
    }
    return claim;
}

bool SettingsLock::claimName()
{
    // Nobody who may write the settings file holds it either.
    const int fd = ::open(
        QFile::encodeName(m_settingsFile).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat file
    {
    };
    const bool held = fd >= 0 && ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && heldByOthers(fd);
    if (fd >= 0)
        ::close(fd);
    if (held) {
        refuse(holderOf(file));
        return false;
    }
    const QString name = QStringLiteral("quillmar-settings-")
        + QString::fromLatin1(
            QCryptographicHash::hash(m_settingsFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    if (m_held->server.listen(name))
        return true;
    refuse({});
    // Any failure other than "in use" says nothing about other managers.
    return m_held->server.serverError() != QAbstractSocket::AddressInUseError;
}

void SettingsLock::settingsWritten()
{
    // A save replaces the settings file by a new one: that one is locked too. The one
    // replaced is let go unless it still has a name (a hard link), where it is still ours.
    std::erase_if(m_held->settingsFiles, [](int fd) {
        struct stat file
        {
        };
        if (::fstat(fd, &file) == 0 && file.st_nlink > 0)
            return false;
        ::close(fd);
        return true;
    });
    lockSettingsFile();
}

} // namespace quillmar::shell
