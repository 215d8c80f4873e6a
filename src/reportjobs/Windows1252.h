#pragma once

#include "core/CodePage1252.h"

#include <string>
#include <string_view>

namespace quillmar::reportjobs {

// The windows-1252 code page, in which job bytes are read wherever they become text.
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which it leaves unassigned, stand for themselves.
std::string Windows1252ToUtf8(std::string_view bytes);

// The upper-case form of a windows-1252 character (letters of every language the code page
// covers, such as "é" and "š"); other bytes stay as they are.
char Windows1252ToUpper(char byte);

} // namespace quillmar::reportjobs
