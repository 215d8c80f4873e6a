#include "output/EscpPageReader.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

using namespace quillmar::output;

// ESC/P and ESC/P2 bytes in pieces of any size on a sheet of any size, through the
// interpreter that places text, bit images and raster pictures. Pages are checked and
// dropped, as the PDF writer drops them, so that memory shows what one page may take.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    EscpPageReader::Options options;
    options.width = input.ConsumeFloatingPointInRange(-100.0, 20000.0);
    options.height = input.ConsumeFloatingPointInRange(-100.0, 20000.0);
    options.codePage = input.ConsumeBool() ? 437 : 1252;
    const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
    const std::string job = input.ConsumeRemainingBytesAsString();
    EscpPageReader reader(
        options, [](const PositionedFont& font, char32_t) { return font.size / 2; },
        [](PositionedPage& page) {
            for (const PositionedRaster& raster : page.rasters)
                if (raster.bits.size() != static_cast<std::size_t>(raster.rows) * ((raster.columns + 7) / 8)
                    || !(raster.dot > 0))
                    __builtin_trap();
        });
    for (std::size_t pos = 0; pos < job.size(); pos += piece)
        reader.add(std::string_view(job).substr(pos, piece));
    reader.finish();
    return 0;
}
