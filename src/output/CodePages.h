#pragma once

#include <optional>
#include <string_view>

namespace quillmar::output {

// Single-byte code pages of DOS and Windows text. A code page is named by its number
// (437, 850, 1252 ...); 28591 is ISO 8859-1 and 1051 is HP Roman-8, the two symbol sets
// that PCL jobs select besides the PC ones. Two DOS code pages that never had a number of
// their own go by the numbers their users know them by: 895 is Kamenický (KEYBCS2, Czech and
// Slovak) and 667 is Mazovia (Polish).

// The code pages a slot can be set to, in the order the window offers them.
inline constexpr int SlotCodePages[]
    = { 1252, 437, 850, 852, 858, 866, 865, 737, 857, 862, 1250, 1251, 895, 667 };

// The default: bytes read as windows-1252.
inline constexpr int DefaultCodePage = 1252;

// Whether the number names a code page this program knows.
bool IsKnownCodePage(int codePage);

// The character of a byte in the code page; bytes below 0x80 are ASCII. 0 for a byte the
// code page leaves unset and for an unknown code page's upper half.
char32_t CodePageToUnicode(int codePage, unsigned char byte);

// The code page that a PCL symbol-set value selects ("10U" is PC-8, code page 437);
// nothing for symbol sets that have no single-byte table here.
std::optional<int> CodePageOfSymbolSet(std::string_view symbolSet);

} // namespace quillmar::output
