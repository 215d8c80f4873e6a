#pragma once

#include "output/PositionedPage.h"

#include <string>
#include <string_view>

// Feeds a page reader a job in pieces of `piece` bytes (0: whole), as a spool file's blocks
// reach it, and ends the job.
template <typename Reader> void FeedInPieces(Reader& reader, const std::string& bytes, std::size_t piece)
{
    if (piece == 0)
        piece = bytes.size() + 1;
    for (std::size_t pos = 0; pos < bytes.size(); pos += piece)
        reader.add(std::string_view(bytes).substr(pos, piece));
    reader.finish();
}

// A text run's characters, each as one byte (the tests' texts are ASCII).
inline std::string Text(const quillmar::output::PositionedText& text)
{
    std::string out;
    for (const char32_t c : text.text)
        out += static_cast<char>(c);
    return out;
}
