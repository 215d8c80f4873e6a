#pragma once

#include <QString>
#include <QStringList>

#include <windows.h>

namespace quillmar::platform {

// Handles of folder entries, as the spool folder and the folders beside it use them.
namespace FileHandles {

// Every kind of sharing: such an open stands in nobody's way.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a folder entry itself, file or folder (a link or other reparse point is opened as
// the link, never followed). access FILE_READ_ATTRIBUTES alone takes part in no sharing: it
// succeeds whoever has the file open. INVALID_HANDLE_VALUE with GetLastError() on failure.
HANDLE openEntry(const QString& path, DWORD access, DWORD share);

// Removes a file through a handle of its own (opened with DELETE): POSIX semantics (the name
// goes at once, even while the file is still open) where the system has them, otherwise the
// name goes when the last handle closes.
bool deleteThrough(HANDLE handle);

// The handle that a descriptor of the C runtime wraps (INVALID_HANDLE_VALUE for -1).
HANDLE handleOf(int fd);

// The owner of an open file or folder, as a security identifier in text ("S-1-5-..."); empty
// where the file system keeps no owners (FAT, some network shares).
QString ownerOf(HANDLE handle);

// The owners that files this program makes get: its user, and the token's default owner
// (for an administrator, the Administrators group).
QStringList ownSids();

} // namespace FileHandles

} // namespace quillmar::platform
