#pragma once

#include <string>

namespace quillmar::platform {

// Names of papers and paper sources as a user reads them, made from the server's keywords
// when the server has no better text.

// "iso_a4_210x297mm" -> "A4", "na_letter_8.5x11in" -> "Letter"; empty for sizes without
// a common name.
std::string commonPaperName(const std::string& id);

// "tray-1" -> "Tray 1", "by-pass-tray" -> "Bypass Tray", "large-capacity" -> "Large Capacity".
std::string readableSourceName(const std::string& keyword);

} // namespace quillmar::platform
