#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::output {

// Comma text: a list of texts written as one text. Items that hold a blank, a control
// character, a double quote or a comma are enclosed in double quotes, with every double
// quote inside doubled; items are separated by commas.

// Reads a comma text into its items. Blanks and control characters (codes 0 to 32)
// between items are skipped; an unquoted item ends at the first of them or at a comma;
// a comma that is the very last character adds one empty item. A quoted item without its
// closing quote runs to the end of the text. The NUL byte counts as a control character.
std::vector<std::string> SplitCommaText(std::string_view text);

// Writes items as comma text. A list of one empty item gives "\"\"", an empty list "".
std::string JoinCommaText(const std::vector<std::string>& items);

} // namespace quillmar::output
