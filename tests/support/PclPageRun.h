#pragma once

#include "output/PclPageReader.h"
#include "support/PageReaderRun.h"

#include <string>
#include <vector>

// What a PCL job read in pieces gave: its pages and the reader's notes.
struct PclRead
{
    std::vector<quillmar::output::PositionedPage> pages;
    std::vector<std::string> notes;
};

// The job read in pieces of `piece` bytes; proportional characters are 5 points wide.
inline PclRead ReadPcl(const std::string& bytes, std::size_t piece = 0)
{
    PclRead read;
    quillmar::output::PclPageReader reader(
        {}, [](const quillmar::output::PositionedFont&, char32_t) { return 5.0; },
        [&read](quillmar::output::PositionedPage& page) { read.pages.push_back(page); });
    FeedInPieces(reader, bytes, piece);
    read.notes = reader.notes();
    return read;
}
