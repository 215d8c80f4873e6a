/*
 * Filters a line byte by byte, comparing as unsigned so that bytes 128 to 255 are kept rather than
 * read as negative.
 */
#include "reportjobs/ControlChars.h"

#include <algorithm>

namespace quillmar::reportjobs {

std::string StripControlChars(const std::string& line)
{
    std::string result;
    result.reserve(line.size());
    std::copy_if(line.begin(), line.end(), std::back_inserter(result),
        [](char c) { return static_cast<unsigned char>(c) >= 32; });
    return result;
}

} // namespace quillmar::reportjobs
