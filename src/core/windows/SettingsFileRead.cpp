/*
 * Reads a settings file whole on Windows when it is a disk file no larger than the limit, and
 * tells whether a path names nothing at all.
 */
#include "core/SettingsFileRead.h"

#include "platform/windows/WindowsErrors.h"

#include <windows.h>

namespace quillmar::core {

std::optional<std::string> ReadSettingsBytes(const QString& path, qint64 limit)
{
    // Shared for everything: an editor or another program may have the file open.
    const std::wstring name = platform::WindowsErrors::widePath(path);
    const HANDLE file
        = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    LARGE_INTEGER size {};
    // GetFileType refuses pipes and devices. The size is checked here and again after each read,
    // since the file may grow while it is read.
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart <= limit;
    char buffer[16384];
    while (ok) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        // A successful read of 0 bytes marks the end of the file.
        if (got == 0)
            break;
        bytes.append(buffer, got);
        ok = qint64(bytes.size()) <= limit;
    }
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

bool NothingAtPath(const QString& path)
{
    const std::wstring name = platform::WindowsErrors::widePath(path);
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD code = GetLastError();
    // Only the two not-found codes count as nothing there; a denied or otherwise failing lookup
    // answers false.
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

} // namespace quillmar::core
