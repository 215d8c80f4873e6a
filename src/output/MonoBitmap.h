#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmar::output {

// A picture of black and white dots as printers' graphics commands give it: rows from the
// top, each row whole bytes with the leftmost dot in the most significant bit, 1 for black.
struct MonoBitmap
{
    int width = 0; // dots
    int height = 0;
    double dpiX = 0;
    double dpiY = 0;
    std::vector<std::uint8_t> bits;

    // The largest picture a decoder makes, in bytes; larger ones are refused.
    static constexpr std::size_t MaxBytes = 32 << 20;
    // The widest row, in dots: more than a metre at 600 dots per inch.
    static constexpr int MaxWidth = 1 << 15;

    std::size_t bytesPerRow() const { return (static_cast<std::size_t>(width) + 7) / 8; }
    // A white picture of that size; false (and an empty picture) beyond the limits.
    bool reset(int dotsWide, int dotsHigh);
    bool dot(int x, int y) const;
    void setDot(int x, int y);
    // Whether any dot is black.
    bool inked() const;
    // Clears the bits right of the last dot of each row, which data may have set.
    void clearPadding();
};

} // namespace quillmar::output
