#pragma once

#include "output/MonoBitmap.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillmar::output {

// ESC/P2 raster graphics, "ESC . c v h m nL nH" and the data: m rows of nL + 256 nH dots
// at 3600/v dots per inch down and 3600/h across; compression c 0 (the rows as they are)
// or 1 (run-length: a counter below 128 is followed by that many bytes plus one, one
// above by one byte that repeats 257 minus the counter times).
struct Escp2RasterHeader
{
    int compression = 0;
    int v = 10;
    int h = 10;
    int rows = 1;
    int dots = 0;

    std::size_t bytesPerRow() const { return (static_cast<std::size_t>(dots) + 7) / 8; }
    // The bytes of the picture once decompressed.
    std::size_t pictureBytes() const { return bytesPerRow() * static_cast<std::size_t>(rows); }
};

// The six bytes after "ESC ."; none when they are fewer, or give no density.
std::optional<Escp2RasterHeader> ReadEscp2RasterHeader(std::string_view parameters);

struct Escp2RasterResult
{
    bool complete = false; // the data held the whole picture
    std::size_t used = 0; // bytes of the data that belong to it
};

// Decodes the data that follows the header into out. A picture the data does not finish
// is white where its bytes are missing; a compression other than 0 and 1, or a picture
// beyond MonoBitmap's limits, leaves out empty and uses nothing.
Escp2RasterResult DecodeEscp2Raster(const Escp2RasterHeader& header, std::string_view data, MonoBitmap& out);

} // namespace quillmar::output
