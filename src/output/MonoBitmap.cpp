/*
 * Keeps a one-bit-per-dot picture in row-major bytes: reset sizes the buffer within MaxWidth and
 * MaxBytes, and dot and setDot find a dot's byte at row times bytes per row plus column over eight
 * and its bit counting from the most significant, both ignoring points outside the picture.
 */
#include "output/MonoBitmap.h"

#include <algorithm>

namespace quillmar::output {

bool MonoBitmap::reset(int dotsWide, int dotsHigh)
{
    // Emptied first, so every refusal leaves a 0 by 0 picture.
    bits.clear();
    width = height = 0;
    if (dotsWide < 0 || dotsHigh < 0 || dotsWide > MaxWidth)
        return false;
    const std::size_t rowBytes = (static_cast<std::size_t>(dotsWide) + 7) / 8;
    // Compared by division so rows times height cannot overflow: 32768 dots make 4096-byte rows,
    // allowing at most 8192 rows.
    if (rowBytes != 0 && static_cast<std::size_t>(dotsHigh) > MaxBytes / rowBytes)
        return false;
    width = dotsWide;
    height = dotsHigh;
    bits.assign(rowBytes * static_cast<std::size_t>(dotsHigh), 0);
    return true;
}

bool MonoBitmap::dot(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const std::size_t at = static_cast<std::size_t>(y) * bytesPerRow() + static_cast<std::size_t>(x) / 8;
    return (bits[at] & (0x80 >> (x % 8))) != 0;
}

void MonoBitmap::setDot(int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const std::size_t at = static_cast<std::size_t>(y) * bytesPerRow() + static_cast<std::size_t>(x) / 8;
    bits[at] = static_cast<std::uint8_t>(bits[at] | (0x80 >> (x % 8)));
}

bool MonoBitmap::inked() const
{
    return std::any_of(bits.begin(), bits.end(), [](std::uint8_t b) { return b != 0; });
}

void MonoBitmap::clearPadding()
{
    if (width % 8 == 0)
        return;
    // For a width of 10 the last byte holds 2 dots and the mask is 0xC0.
    const auto mask = static_cast<std::uint8_t>(0xFF << (8 - width % 8));
    for (std::size_t at = bytesPerRow() - 1; at < bits.size(); at += bytesPerRow())
        bits[at] &= mask;
}

} // namespace quillmar::output
