/*
 * Reads the six parameter bytes of an ESC/P2 raster command, then fills a MonoBitmap from the data
 * that follows. The data is either copied as it is or expanded from run-length runs. The result
 * reports whether the picture was finished and how many data bytes belong to it, so a reader can
 * step past them.
 */
#include "output/Escp2Raster.h"

#include <algorithm>

namespace quillmar::output {

std::optional<Escp2RasterHeader> ReadEscp2RasterHeader(std::string_view parameters)
{
    if (parameters.size() < 6)
        return std::nullopt;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(parameters[i]); };
    Escp2RasterHeader header;
    header.compression = at(0);
    header.v = at(1);
    header.h = at(2);
    header.rows = at(3);
    // The dot count is little-endian: bytes 64 and 1 give 320 dots.
    header.dots = at(4) + 256 * at(5);
    // A zero density would divide 3600 by zero below.
    if (header.v == 0 || header.h == 0)
        return std::nullopt;
    return header;
}

Escp2RasterResult DecodeEscp2Raster(const Escp2RasterHeader& header, std::string_view data, MonoBitmap& out)
{
    if ((header.compression != 0 && header.compression != 1) || !out.reset(header.dots, header.rows)) {
        out.reset(0, 0);
        return {};
    }
    // For example, h = 10 gives 360 dots per inch across.
    out.dpiX = 3600.0 / header.h;
    out.dpiY = 3600.0 / header.v;
    const std::size_t total = header.pictureBytes();
    if (header.compression == 0) {
        const std::size_t n = std::min(total, data.size());
        std::copy_n(data.begin(), n, out.bits.begin());
        out.clearPadding();
        return { n == total, n };
    }
    std::size_t at = 0;
    std::size_t pos = 0;
    while (at < total && pos < data.size()) {
        const auto counter = static_cast<unsigned char>(data[pos++]);
        if (counter < 128) {
            const std::size_t count = counter + 1u;
            // A literal run cut off by the end of the data takes only what is there. pos still
            // passes the whole run, so used counts it even where the bitmap is already full.
            const std::size_t given = std::min(count, data.size() - pos);
            const std::size_t n = std::min(given, total - at);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(pos), n,
                out.bits.begin() + static_cast<std::ptrdiff_t>(at));
            at += n;
            pos += given;
        } else if (pos < data.size()) {
            // For example, counter 200 repeats the byte 57 times, clipped to the room left in the
            // picture.
            const std::size_t n = std::min<std::size_t>(257u - counter, total - at);
            std::fill_n(out.bits.begin() + static_cast<std::ptrdiff_t>(at), n,
                static_cast<std::uint8_t>(data[pos++]));
            at += n;
        }
    }
    out.clearPadding();
    return { at == total, pos };
}

} // namespace quillmar::output
