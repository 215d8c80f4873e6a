#pragma once

#include "core/CodePage1252.h"

#include <string>
#include <string_view>

// Conversions between code points and the single-byte and UTF-8 texts of formatted output.

// Appends a code point as UTF-8 (surrogates and values beyond U+10FFFF as U+FFFD).
void AppendUtf8(std::string& text, char32_t codePoint);

// Reads the code point at text[pos] and moves pos behind it; invalid sequences give
// U+FFFD for one byte.
char32_t NextUtf8(std::string_view text, std::size_t& pos);
