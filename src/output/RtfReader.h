#pragma once

#include "output/RtfDocument.h"

#include <string_view>

namespace quillmar::output {

// Reads an RTF 1.x document into paragraphs of formatted runs. Any input is accepted:
// unknown control words and destinations are skipped, unbalanced braces tolerated, and
// groups nested deeper than a fixed limit are skipped, so the reader neither fails nor
// uses more than memory in proportion to its input. It reads nothing but its input.
RtfDocument ReadRtf(std::string_view rtf);

} // namespace quillmar::output
