#pragma once

#include "core/CodePage1252.h"

#include <string>
#include <string_view>

namespace quillmar::output {

// Conversions between code points and the single-byte and UTF-8 texts of formatted output.

// Appends a code point as UTF-8 (surrogates and values beyond U+10FFFF as U+FFFD).
void AppendUtf8(std::string& text, char32_t codePoint);

// NextUtf8 for a lead byte of 0x80 or above.
char32_t NextUtf8Sequence(std::string_view text, std::size_t& pos);

// Reads the code point at text[pos] and moves pos behind it; invalid sequences give
// U+FFFD for one byte.
inline char32_t NextUtf8(std::string_view text, std::size_t& pos)
{
    // Read for every character of a job: plain ASCII takes no call.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    return NextUtf8Sequence(text, pos);
}

} // namespace quillmar::output
