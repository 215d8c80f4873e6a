#pragma once

#include <QString>

#include <string>

namespace quillmar::platform {

// Windows error codes (GetLastError) in the forms the rest of the program knows.
namespace WindowsErrors {

// The errno value that stands for a Windows error code (EIO where none fits).
int toErrno(unsigned long code);
// The user's words for a Windows error code, in Dutch ("toegang geweigerd", "de printer is
// offline", ...); the code in decimal where there are no own words for it.
std::string words(unsigned long code);

// A path in the form the wide Windows API takes: backslashes, and the \\?\ prefix for an
// absolute path, so that names beyond 260 characters work. The result ends in a zero.
std::wstring widePath(const QString& path);

} // namespace WindowsErrors

} // namespace quillmar::platform
