#pragma once

#include <string>
#include <string_view>

namespace quillmar::output {

// Byte-text helpers for spool text, which is handled as single-byte strings and never
// converted from a code page.

// Replaces every occurrence of `from` by `to`, scanning left to right, exact and
// case-sensitive, without overlaps; inserted text is not searched again. An empty
// `from` matches nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// How often `from` occurs in the text, counted as ReplaceAll replaces (without overlaps).
std::size_t CountOccurrences(std::string_view text, std::string_view from);

// True for the blank and the control characters (codes 0 to 32).
inline bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace quillmar::output
