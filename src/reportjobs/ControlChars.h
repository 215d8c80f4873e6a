#pragma once

#include <string>

namespace quillmar::reportjobs {

// Removes every character whose code is below 32 (tab, form feed, carriage return and the
// other control characters) and keeps all other bytes, 127 and above included, in order.
// Blanks are kept: job lines are compared and split exactly as written.
std::string StripControlChars(const std::string& line);

} // namespace quillmar::reportjobs
