#include "platform/SideFolder.h"

#include "platform/Descriptor.h"
#include "platform/windows/FileHandles.h"
#include "platform/windows/WindowsErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <io.h>
#include <winternl.h>

namespace quillmar::platform {

// The Windows side. Both folders are held open without FILE_SHARE_DELETE, so while this object
// lives neither can be renamed, removed or replaced by a link: the names below them keep meaning
// these folders. A move goes through a handle of the file itself, renamed relative to the
// handle of the folder it goes into; a removal deletes through a handle of the entry itself.

using namespace FileHandles;

namespace {

QString words(const QString& what, DWORD code)
{
    return what + QStringLiteral(": ") + QString::fromStdString(WindowsErrors::words(code));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A folder held as a descriptor of the C runtime; -1 with GetLastError() on failure.
int openFolder(const QString& path, DWORD share)
{
    const HANDLE handle
        = openEntry(path, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, share);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (fd < 0) {
        CloseHandle(handle);
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    }
    return fd;
}

DWORD attributesOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info {};
    return GetFileInformationByHandle(handle, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

bool isPlainFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
        && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Renames the file open as handle to name in the folder open as folder, never replacing
// anything: ERROR_SUCCESS, ERROR_ALREADY_EXISTS, or another error code.
DWORD renameInto(HANDLE handle, HANDLE folder, const QByteArray& name)
{
    // A name within a folder has at most 255 characters (NTFS).
    constexpr std::size_t MaxName = 256;
    const std::wstring wide = QFile::decodeName(name).toStdWString();
    if (wide.size() >= MaxName)
        return ERROR_FILENAME_EXCED_RANGE;
    alignas(FILE_RENAME_INFO) char buffer[sizeof(FILE_RENAME_INFO) + MaxName * sizeof(wchar_t)] {};
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer);
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = folder;
    rename->FileNameLength = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
    wide.copy(rename->FileName, wide.size());
    // Straight to the system call: it takes the name as it stands, relative to the folder's
    // handle. (Wine's SetFileInformationByHandle first turns the name into a full path from
    // the current folder, and the call then fails with ERROR_INVALID_PARAMETER.)
    // FILE_RENAME_INFO is laid out as the call's FILE_RENAME_INFORMATION.
    using SetInformation = LONG(WINAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
    using StatusToError = ULONG(WINAPI*)(LONG);
    static const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    static const auto setInformation = reinterpret_cast<SetInformation>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtSetInformationFile")));
    static const auto statusToError = reinterpret_cast<StatusToError>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
    if (!setInformation || !statusToError)
        return ERROR_PROC_NOT_FOUND;
    constexpr int FileRenameInformation = 10;
    IO_STATUS_BLOCK status {};
    const LONG result = setInformation(handle, &status, rename, sizeof buffer, FileRenameInformation);
    if (result >= 0)
        return ERROR_SUCCESS;
    const DWORD code = statusToError(result);
    return code == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : code;
}

} // namespace

std::optional<SideFolder> SideFolder::open(
    const QString& spoolFolder, const QString& name, bool create, QString* error)
{
    const QString path = QDir(spoolFolder).filePath(name);
    // The spool folder itself is the one the settings name, link or not.
    const std::wstring spoolName = WindowsErrors::widePath(spoolFolder);
    const HANDLE spoolHandle = CreateFileW(spoolName.c_str(),
        FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const int spool = spoolHandle == INVALID_HANDLE_VALUE
        ? -1
        : _open_osfhandle(reinterpret_cast<intptr_t>(spoolHandle), _O_RDONLY);
    if (spool < 0) {
        const DWORD code = spoolHandle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_TOO_MANY_OPEN_FILES;
        if (spoolHandle != INVALID_HANDLE_VALUE)
            CloseHandle(spoolHandle);
        *error = words(QStringLiteral("map %1 kan niet worden geopend").arg(shown(spoolFolder)), code);
        return std::nullopt;
    }
    const std::wstring wide = WindowsErrors::widePath(path);
    if (create && !CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        *error = words(QStringLiteral("map %1 kan niet worden gemaakt").arg(shown(path)), GetLastError());
        CloseDescriptor(spool);
        return std::nullopt;
    }
    const int fd = openFolder(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    const DWORD code = fd < 0 ? GetLastError() : ERROR_SUCCESS;
    if (fd < 0 || !isPlainFolder(attributesOf(handleOf(fd)))) {
        *error = fd >= 0 || code == ERROR_DIRECTORY
            ? QStringLiteral("%1 is geen map (maar bijvoorbeeld een koppeling)").arg(shown(path))
            : words(QStringLiteral("map %1 kan niet worden geopend").arg(shown(path)), code);
        CloseDescriptor(fd);
        CloseDescriptor(spool);
        return std::nullopt;
    }
    // A folder that someone else made there is not used. Where the file system keeps no
    // owners, there is nobody else to tell apart.
    const QString owner = ownerOf(handleOf(fd));
    const QString spoolOwner = ownerOf(handleOf(spool));
    if (!owner.isEmpty() && owner != spoolOwner && !ownSids().contains(owner)) {
        *error = QStringLiteral("map %1 is niet van de eigenaar van de spoolmap en wordt niet gebruikt")
                     .arg(shown(path));
        CloseDescriptor(fd);
        CloseDescriptor(spool);
        return std::nullopt;
    }
    return SideFolder(spool, fd, path);
}

QString SideFolder::moveIn(const QByteArray& fileName, const QByteArray& name, QString* error) const
{
    // The entry itself (a link stays a link), opened only to be renamed: it stands in no
    // reader's or writer's way.
    const QString from = QDir(QFileInfo(m_path).absolutePath()).filePath(QFile::decodeName(fileName));
    const HANDLE handle = openEntry(from, DELETE | SYNCHRONIZE, ShareAll);
    DWORD code = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    QByteArray target;
    if (handle != INVALID_HANDLE_VALUE) {
        target = core::GiveFirstFreeName(name, [&](const QByteArray& candidate) {
            code = renameInto(handle, handleOf(m_fd), candidate);
            return code == ERROR_SUCCESS       ? core::NameTry::Given
                : code == ERROR_ALREADY_EXISTS ? core::NameTry::Taken
                                               : core::NameTry::Failed;
        });
        CloseHandle(handle);
    }
    if (!target.isEmpty())
        return QDir(m_path).filePath(QFile::decodeName(target));
    *error = words(QStringLiteral("%1 kan niet worden verplaatst").arg(QFile::decodeName(fileName)), code);
    return {};
}

QList<QByteArray> SideFolder::files() const
{
    QList<QByteArray> names;
    const std::wstring pattern = WindowsErrors::widePath(QDir(m_path).filePath(QStringLiteral("*")));
    WIN32_FIND_DATAW found {};
    const HANDLE search = FindFirstFileExW(
        pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Files, and links of any kind (a link to a folder is a folder with a reparse point).
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            names.append(QFile::encodeName(QString::fromWCharArray(found.cFileName)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool SideFolder::remove(const QByteArray& name) const
{
    const HANDLE handle = openEntry(QDir(m_path).filePath(QFile::decodeName(name)), DELETE, ShareAll);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool removed = deleteThrough(handle);
    CloseHandle(handle);
    return removed;
}

int SideFolder::openFile(const QByteArray& name, QString* error) const
{
    const QString what = QDir(m_path).filePath(QFile::decodeName(name));
    const HANDLE handle = openEntry(what, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = words(QStringLiteral("%1 kan niet worden gelezen").arg(shown(what)), GetLastError());
        return -1;
    }
    const DWORD attributes = attributesOf(handle);
    const int fd = attributes == INVALID_FILE_ATTRIBUTES || GetFileType(handle) != FILE_TYPE_DISK
            || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        ? -1
        : _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (fd < 0) {
        CloseHandle(handle);
        *error = QStringLiteral("%1 is geen gewoon bestand").arg(shown(what));
    }
    return fd;
}

} // namespace quillmar::platform
