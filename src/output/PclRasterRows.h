#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillmar::output {

// The rows of PCL raster graphics ("ESC*b#W" with the data) decompressed by the method
// "ESC*b#M" chose: 0 unencoded, 1 run-length, 2 TIFF PackBits, 3 delta row, 9 replacement
// delta row. Rows are as wide as set at the start (bytes beyond are dropped, missing ones
// white); the last row is the seed row that methods 3 and 9 change. Method 5 (adaptive) is
// a block of rows by these methods, which the reader splits into rows.
class PclRasterRows
{
public:
    // The widest row, in bytes (MonoBitmap's widest row).
    static constexpr std::size_t MaxRowBytes = 4096;

    // A row of rowBytes bytes (held at MaxRowBytes), white.
    explicit PclRasterRows(std::size_t rowBytes);

    static bool knownMethod(int method);
    // Decodes one row's data into the seed row; false for a method that is not known (the
    // seed row stays as it was).
    bool decode(int method, std::string_view data);
    // The seed row turns white: at the start of graphics and after a move down ("ESC*b#Y").
    void clearSeed();

    const std::vector<std::uint8_t>& row() const { return m_row; }

private:
    void runLength(std::string_view data);
    void packBits(std::string_view data);
    void deltaRow(std::string_view data);
    void replacementDelta(std::string_view data);

    std::vector<std::uint8_t> m_row;
};

} // namespace quillmar::output
