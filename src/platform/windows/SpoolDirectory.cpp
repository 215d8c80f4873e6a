#include "platform/SpoolDirectory.h"

#include "platform/windows/FileHandles.h"
#include "platform/windows/WindowsErrors.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quillmar::platform {

// The Windows side of spool folders. A folder is opened once per cycle and held without
// FILE_SHARE_DELETE, so while the cycle lasts neither it nor a folder above it can be renamed
// or removed: the names below it keep meaning the same files. Names are the file system's
// (wide) names in the program's 8-bit file-name encoding (QFile::encodeName). A reparse point
// (symbolic link, junction) in a spool folder is never followed: it shows as no plain file.

namespace {

// FILETIME ticks (100 ns since 1601) as nanoseconds since 1970.
qint64 nsSinceEpoch(LARGE_INTEGER time)
{
    constexpr qint64 EpochTicks = 116444736000000000LL;
    return (time.QuadPart - EpochTicks) * 100;
}

std::optional<FileStamp> stampOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info {};
    FILE_BASIC_INFO times {};
    if (!GetFileInformationByHandle(handle, &info)
        || !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times))
        return std::nullopt;
    FileStamp stamp;
    stamp.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FileStamp::Kind::Other
        : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)            ? FileStamp::Kind::Directory
        : GetFileType(handle) == FILE_TYPE_DISK                         ? FileStamp::Kind::Regular
                                                                        : FileStamp::Kind::Other;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = qint64((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedNs = nsSinceEpoch(times.LastWriteTime);
    stamp.changedNs = nsSinceEpoch(times.ChangeTime);
    stamp.links = info.nNumberOfLinks;
    return stamp;
}

QString folderOf(const QString& path)
{
    const QString clean = QDir::fromNativeSeparators(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    return slash < 0                                        ? QStringLiteral(".")
        : slash == 0 || (slash == 2 && clean.at(1) == u':') ? clean.left(slash + 1)
                                                            : clean.left(slash);
}

} // namespace

using namespace FileHandles;

std::optional<FileStamp> StampOfPath(const QString& path)
{
    const std::wstring name = WindowsErrors::widePath(path);
    const HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileStamp> stamp = stampOf(handle);
    CloseHandle(handle);
    return stamp;
}

QString SpoolFile::fileName() const
{
    const QString clean = QDir::fromNativeSeparators(m_path);
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

FileStamp SpoolFile::current() const
{
    const HANDLE handle = handleOf(m_fd);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    return stampOf(handle).value_or(FileStamp {});
}

bool SpoolFile::rewind() const
{
    return m_fd >= 0 && ::_lseeki64(m_fd, 0, SEEK_SET) == 0;
}

SpoolFile SpoolFile::openPath(const QString& path, QString* error)
{
    const QString folder = folderOf(path);
    const std::optional<SpoolDirectory> dir = SpoolDirectory::open(folder);
    if (!dir) {
        if (error)
            *error = QString::fromStdString(WindowsErrors::words(GetLastError()));
        return {};
    }
    const QString clean = QDir::fromNativeSeparators(path);
    SpoolFile file = dir->openFile(QFile::encodeName(clean.mid(clean.lastIndexOf(u'/') + 1)), error);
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
    const std::wstring name = WindowsErrors::widePath(folder);
    const HANDLE handle = CreateFileW(name.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileStamp> identity = stampOf(handle);
    if (!identity || identity->kind != FileStamp::Kind::Directory) {
        CloseHandle(handle);
        SetLastError(ERROR_DIRECTORY);
        return std::nullopt;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (fd < 0) {
        CloseHandle(handle);
        return std::nullopt;
    }
    return SpoolDirectory(fd, folder, *identity);
}

QString SpoolDirectory::pathOf(const QByteArray& name) const
{
    QString path = m_folder;
    if (!path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    return path + QFile::decodeName(name);
}

QList<SpoolDirectory::Entry> SpoolDirectory::entries() const
{
    QList<Entry> list;
    if (m_fd < 0)
        return list;
    const std::wstring pattern = WindowsErrors::widePath(pathOf("*"));
    WIN32_FIND_DATAW found {};
    const HANDLE search = FindFirstFileExW(
        pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return list;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QByteArray bytes = QFile::encodeName(name);
        // A name the 8-bit encoding cannot hold could not be opened again by it: it shows,
        // and is never taken for another file.
        if (QFile::decodeName(bytes) != name) {
            FileStamp unreadable;
            unreadable.kind = FileStamp::Kind::Other;
            list.append({ bytes, unreadable });
            continue;
        }
        if (const std::optional<FileStamp> stamp = stat(bytes))
            list.append({ bytes, *stamp });
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return list;
}

std::optional<FileStamp> SpoolDirectory::stat(const QByteArray& name) const
{
    const HANDLE handle = openEntry(pathOf(name), FILE_READ_ATTRIBUTES, ShareAll);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt; // gone meanwhile
    std::optional<FileStamp> stamp = stampOf(handle);
    CloseHandle(handle);
    return stamp;
}

SpoolFile SpoolDirectory::openFile(const QByteArray& name, QString* error) const
{
    const auto fail = [&](const QString& reason, FileStamp::Kind kind) {
        if (error)
            *error = reason;
        FileStamp stamp;
        stamp.kind = kind;
        return SpoolFile(-1, pathOf(name), stamp);
    };
    // The open is the test whether the writer is done: sharing neither reading nor writing,
    // it succeeds only while no other program has the file open for either, and while it is
    // held nobody can open the file to change it. Deleting and renaming stay allowed, so the
    // printed file can go while it is still open.
    const HANDLE handle = openEntry(pathOf(name), GENERIC_READ | FILE_READ_ATTRIBUTES, FILE_SHARE_DELETE);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const bool inUse = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
        return fail(QString::fromStdString(WindowsErrors::words(code)),
            inUse ? FileStamp::Kind::Regular : FileStamp::Kind::Other);
    }
    const std::optional<FileStamp> stamp = stampOf(handle);
    if (!stamp || stamp->kind != FileStamp::Kind::Regular) {
        CloseHandle(handle);
        return fail(QStringLiteral("geen gewoon bestand"), FileStamp::Kind::Other);
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (fd < 0) {
        CloseHandle(handle);
        return fail(QStringLiteral("te veel open bestanden"), FileStamp::Kind::Regular);
    }
    return SpoolFile(fd, pathOf(name), *stamp);
}

SpoolDirectory::Removal SpoolDirectory::removeIfSame(const QByteArray& name, const FileStamp& file) const
{
    // The file is opened once, checked to be the printed one through that handle, and
    // deleted through it: no other file can take the name in between.
    const HANDLE handle = openEntry(pathOf(name), DELETE | FILE_READ_ATTRIBUTES, ShareAll);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? Removal::Gone : Removal::Failed;
    }
    const std::optional<FileStamp> now = stampOf(handle);
    Removal result = Removal::Failed;
    if (!now || !now->unchanged(file))
        result = Removal::Replaced;
    else if (deleteThrough(handle))
        result = Removal::Removed;
    CloseHandle(handle);
    return result;
}

bool SpoolDirectory::ownerCouldWrite(unsigned user) const
{
    // Windows has no numeric owners; files are trusted as the folder's permissions admit them.
    Q_UNUSED(user);
    return true;
}

} // namespace quillmar::platform
