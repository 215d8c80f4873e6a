#include "output/PclPageReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

using namespace quillmar::output;

// PCL bytes in pieces of any size on a sheet of any size, through the interpreter that
// places text, areas, raster pictures and HP-GL/2 drawings. Pages are counted and dropped, as the PDF
// writer drops them, so that memory shows what one page may take.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    PclPageReader::Options options;
    options.width = input.ConsumeFloatingPointInRange(-100.0, 20000.0);
    options.height = input.ConsumeFloatingPointInRange(-100.0, 20000.0);
    options.codePage = input.ConsumeBool() ? 437 : 1252;
    const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
    const std::string job = input.ConsumeRemainingBytesAsString();
    std::size_t marks = 0;
    PclPageReader reader(
        options, [](const PositionedFont& font, char32_t) { return font.size / 2; },
        [&marks](PositionedPage& page) {
            marks += page.texts.size() + page.areas.size() + page.rasters.size() + page.paths.size();
            // Every point of a drawing is a number the PDF writer can write.
            for (const PositionedPath& path : page.paths)
                for (const auto& figure : path.figures)
                    for (const PositionedPoint& point : figure)
                        if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::fabs(point.x) > 1e7)
                            __builtin_trap();
            for (const PositionedText& text : page.texts)
                if (!std::isfinite(text.x) || !std::isfinite(text.y) || !std::isfinite(text.angle))
                    __builtin_trap();
            for (const PositionedRaster& raster : page.rasters)
                if (raster.bits.size() != static_cast<std::size_t>(raster.rows) * ((raster.columns + 7) / 8))
                    __builtin_trap();
        });
    for (std::size_t pos = 0; pos < job.size(); pos += piece)
        reader.add(std::string_view(job).substr(pos, piece));
    reader.finish();
    return 0;
}
