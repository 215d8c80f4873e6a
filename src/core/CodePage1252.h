#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace quillmar::core {

// The windows-1252 code page: the single-byte text of DOS spool files as Windows shows them,
// and of settings files written on Windows.

// The character of a byte; 0 for the five bytes the code page leaves unset.
char32_t Cp1252ToUnicode(unsigned char byte);

// The character of a byte, where the five unset bytes stand for themselves.
char16_t Windows1252ToUnicode(unsigned char byte);

// Every byte one character; the five unset bytes stand for themselves (U+0081, ...), so that
// ToWindows1252 gives back every byte that FromWindows1252 read.
QString FromWindows1252(std::string_view bytes);
// Nothing when a character has no byte in the code page.
std::optional<std::string> ToWindows1252(const QString& text);

} // namespace quillmar::core
