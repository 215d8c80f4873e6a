/*
 * Maps ESC/P graphics mode numbers to column heights and densities, and keeps which mode each of
 * ESC K, L, Y and Z stands for. It also decodes column data into a MonoBitmap. assign accepts only
 * modes that EscpBitImageDensity knows, and the starting modes 0–3 are all known, so every mode
 * held has a density.
 */
#include "output/EscpBitImage.h"

#include <algorithm>

namespace quillmar::output {

std::optional<EscpBitDensity> EscpBitImageDensity(int mode)
{
    // 8-dot modes: dots 1/60 inch apart on 24-pin printers.
    switch (mode) {
    case 0:
        // Mode 0: 8 dots a column, 60 dots per inch across and 60 down.
        return EscpBitDensity { 8, 60, 60 };
    case 1:
    case 2:
        return EscpBitDensity { 8, 120, 60 };
    case 3:
        return EscpBitDensity { 8, 240, 60 };
    case 4:
        return EscpBitDensity { 8, 80, 60 };
    case 5:
        return EscpBitDensity { 8, 72, 60 };
    case 6:
        return EscpBitDensity { 8, 90, 60 };
    case 32:
        // The 24-dot modes set dots 1/180 inch apart down, three bytes a column.
        return EscpBitDensity { 24, 60, 180 };
    case 33:
        return EscpBitDensity { 24, 120, 180 };
    case 38:
        return EscpBitDensity { 24, 90, 180 };
    case 39:
        return EscpBitDensity { 24, 180, 180 };
    case 40:
        return EscpBitDensity { 24, 360, 180 };
    case 71:
        // The 48-dot modes set dots 1/360 inch apart down, six bytes a column.
        return EscpBitDensity { 48, 180, 360 };
    case 72:
    case 73:
        return EscpBitDensity { 48, 360, 360 };
    default:
        return std::nullopt;
    }
}

std::optional<EscpBitDensity> EscpNineDotDensity(int mode)
{
    // 9-pin printers set their dots 1/72 inch apart.
    if (mode == 0)
        return EscpBitDensity { 9, 60, 72 };
    if (mode == 1)
        return EscpBitDensity { 9, 120, 72 };
    return std::nullopt;
}

namespace {

int IndexOf(char command)
{
    switch (command) {
    case 'K':
        return 0;
    case 'L':
        return 1;
    case 'Y':
        return 2;
    case 'Z':
        return 3;
    default:
        return -1;
    }
}

} // namespace

std::optional<int> EscpBitImageModes::modeOf(char command) const
{
    const int index = IndexOf(command);
    if (index < 0)
        return std::nullopt;
    // IndexOf has already limited index to 0–3, the slots for K, L, Y and Z in that order.
    return m_modes[static_cast<std::size_t>(index)];
}

bool EscpBitImageModes::assign(char command, int mode)
{
    const int index = IndexOf(command);
    // An unknown letter or an unknown mode leaves the slots unchanged.
    if (index < 0 || !EscpBitImageDensity(mode))
        return false;
    m_modes[static_cast<std::size_t>(index)] = mode;
    return true;
}

bool DecodeEscpBitImage(
    const EscpBitDensity& density, std::size_t columns, std::string_view data, MonoBitmap& out)
{
    // The column count is checked before it is narrowed to int, so a huge count cannot wrap into a
    // width that reset would accept.
    if (columns > static_cast<std::size_t>(MonoBitmap::MaxWidth)
        || !out.reset(static_cast<int>(columns), density.dotsHigh))
        return false;
    out.dpiX = density.dpiX;
    out.dpiY = density.dpiY;
    const std::size_t perColumn = density.bytesPerColumn();
    // Only whole columns are read. With 10 bytes at 3 bytes a column, 3 columns are drawn and the
    // last byte is ignored.
    const std::size_t given = std::min(columns, data.size() / perColumn);
    for (std::size_t x = 0; x < given; ++x) {
        const auto* column = reinterpret_cast<const unsigned char*>(data.data()) + x * perColumn;
        for (int y = 0; y < density.dotsHigh; ++y) {
            // Nine dots: eight in the first byte, the ninth in the top bit of the second.
            const std::size_t byte = static_cast<std::size_t>(y) / 8;
            if (column[byte] & (0x80 >> (y % 8)))
                out.setDot(static_cast<int>(x), y);
        }
    }
    return true;
}

} // namespace quillmar::output
