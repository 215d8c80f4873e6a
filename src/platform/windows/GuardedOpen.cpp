#include "platform/GuardedOpen.h"

#include "platform/windows/WindowsErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quillmar::platform {

int OpenGuarded(const QString& path, OpenFor how, unsigned createMode)
{
    Q_UNUSED(createMode);
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    int flags = _O_RDONLY;
    switch (how) {
    case OpenFor::Reading:
        break;
    case OpenFor::Appending:
        // Appending only: Windows itself puts every write at the end, in one piece.
        access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
        disposition = OPEN_ALWAYS;
        flags = _O_WRONLY | _O_APPEND;
        break;
    case OpenFor::ReadingAppending:
        // Writing, not only appending: the file may be emptied (truncated) when all is done.
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        flags = _O_RDWR | _O_APPEND;
        break;
    }
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link at the name itself, which is then refused.
    const std::wstring name = WindowsErrors::widePath(path);
    const HANDLE handle
        = CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = WindowsErrors::toErrno(GetLastError());
        return -1;
    }
    // What is no file on disk (a device) the callers see as such through fstat().
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)
        && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        errno = ELOOP;
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

} // namespace quillmar::platform
