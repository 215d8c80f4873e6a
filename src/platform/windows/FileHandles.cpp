#include "platform/windows/FileHandles.h"

#include "platform/windows/WindowsErrors.h"

#include <io.h>

namespace FileHandles {

HANDLE openEntry(const QString& path, DWORD access, DWORD share)
{
    const std::wstring name = WindowsErrors::widePath(path);
    return CreateFileW(name.c_str(), access, share, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool deleteThrough(HANDLE handle)
{
    FILE_DISPOSITION_INFO_EX posix {};
    posix.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
    // FileDispositionInfoEx (Windows 10 1709), which the headers may not name yet.
    constexpr auto DispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
    if (SetFileInformationByHandle(handle, DispositionEx, &posix, sizeof posix))
        return true;
    FILE_DISPOSITION_INFO classic {};
    classic.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &classic, sizeof classic);
}

HANDLE handleOf(int fd)
{
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

} // namespace FileHandles
