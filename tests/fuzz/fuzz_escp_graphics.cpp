/*
 * Fuzzes two decoders that fill one MonoBitmap. The first input bool picks one of them. An ESC/P
 * bit image takes its density from a mode table the input has just changed or from a nine-dot
 * density. An ESC/P2 raster picture has its header read from six input bytes. Either way the
 * bitmap must stay within MonoBitmap::MaxBytes and hold exactly bytesPerRow times height bytes.
 */
#include "output/Escp2Raster.h"
#include "output/EscpBitImage.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>

using namespace quillmar::output;

// ESC/P bit images of any mode and column count, and ESC/P2 raster pictures of any header,
// each with any data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    MonoBitmap bitmap;
    if (input.ConsumeBool()) {
        EscpBitImageModes modes;
        modes.assign(
            input.PickValueInArray({ 'K', 'L', 'Y', 'Z', 'Q' }), input.ConsumeIntegral<std::uint8_t>());
        // The mode is either looked up for one of four letters in the table just changed, which
        // may give no mode, or taken straight from a byte.
        const auto mode = input.ConsumeBool() ? modes.modeOf(input.PickValueInArray({ 'K', 'L', 'Y', 'Z' }))
                                              : std::optional<int>(input.ConsumeIntegral<std::uint8_t>());
        // A missing mode becomes 0 through value_or; with no density nothing is decoded and only
        // the empty bitmap is checked.
        const auto density = input.ConsumeBool() ? EscpNineDotDensity(input.ConsumeIntegralInRange(0, 2))
                                                 : EscpBitImageDensity(mode.value_or(0));
        const std::size_t columns = input.ConsumeIntegral<std::uint16_t>();
        if (density)
            DecodeEscpBitImage(*density, columns, input.ConsumeRemainingBytesAsString(), bitmap);
    } else if (const auto header = ReadEscp2RasterHeader(input.ConsumeBytesAsString(6))) {
        const std::string rows = input.ConsumeRemainingBytesAsString();
        const Escp2RasterResult result = DecodeEscp2Raster(*header, rows, bitmap);
        // The decoder may not report using more row bytes than it was given.
        if (result.used > rows.size())
            __builtin_trap();
    }
    if (bitmap.bits.size() > MonoBitmap::MaxBytes
        || bitmap.bits.size() != bitmap.bytesPerRow() * static_cast<std::size_t>(bitmap.height))
        __builtin_trap();
    return 0;
}
