#include "core/IniFileStorage.h"

#include "core/SettingsWriteError.h"
#include "core/WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lines that a new file gets: the platform's own line end.
std::string platformNewLine()
{
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

[[noreturn]] void refuse(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    throw SettingsWriteError("Unable to write to " + shown.toLocal8Bit().toStdString());
}

// A settings file far larger than any real one is not one.
constexpr off_t SizeLimit = off_t(16) * 1024 * 1024;

// Opened without waiting, so that a FIFO or a device at the name never blocks the program,
// and read only when it is a regular file.
std::optional<IniFile> tryRead(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= SizeLimit;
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
        ok = bytes.size() <= std::size_t(SizeLimit);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return IniFile(bytes, platformNewLine());
}

} // namespace

IniFile readIniFile(const QString& path)
{
    return tryRead(path).value_or(IniFile({}, platformNewLine()));
}

QString settingsFileProblem(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return QStringLiteral(
        "Het instellingenbestand %1 is geen gewoon bestand (maar een map, FIFO of apparaat); "
        "de printmanager start niet")
        .arg(QDir::toNativeSeparators(path));
}

IniFile readIniFileForUpdate(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        return IniFile({}, platformNewLine());
    auto ini = tryRead(path);
    if (!ini)
        refuse(path);
    return *ini;
}

void writeIniFile(const QString& path, const IniFile& ini)
{
    const std::string bytes = ini.bytes();
    if (!WholeFileWriter::writeAll(path, QByteArray::fromStdString(bytes)))
        refuse(path);
}

namespace {

// What tells that the file changed: identity, size and times.
struct Stamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {}, changed {};

    bool operator==(const Stamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

Stamp stampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return { true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim };
}

} // namespace

void updateIniFile(const QString& path, const std::function<void(IniFile&)>& change)
{
    for (int attempt = 0;; ++attempt) {
        const Stamp before = stampOf(path);
        IniFile ini = readIniFileForUpdate(path);
        change(ini);
        if (attempt < 5 && !(stampOf(path) == before))
            continue;
        writeIniFile(path, ini);
        return;
    }
}
