/*
 * Tests a raster row decoder. Each case makes a decoder of a given width, feeds it (method, data)
 * steps and compares the last step's return value with `knownMethod` and the final row with the
 * expected bytes. Delta cases first load `seed` with method 0, so they build on a known row. The
 * second test checks offsets that continue into further bytes, and that offsets past the row and
 * counts past the data write nothing outside it. It also checks that `clearSeed` zeroes the row
 * and that a huge width is capped at `MaxRowBytes`.
 */
#include "output/PclRasterRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmar::output;

using namespace std::string_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& text)
{
    // Literals holding `\x00` need the `s` suffix. A plain `const char*` would end the string at
    // the first zero byte.
    return Bytes(text.begin(), text.end());
}

} // namespace

TEST(PclRasterRows, EachMethodDecodesItsRowIntoTheSeedRow)
{
    struct Step
    {
        int method;
        std::string data;
    };
    struct Case
    {
        const char* name;
        std::size_t width;
        std::vector<Step> steps;
        std::string row; // after the last step
    };
    const std::string seed = "\x11\x22\x33\x44\x55";
    for (const Case& c :
        std::vector<Case> {
            { "unencoded, short", 4, { { 0, "\x12\x34" } }, "\x12\x34\x00\x00"s },
            { "unencoded, too long", 4, { { 0, "\x01\x02\x03\x04\x05" } }, "\x01\x02\x03\x04" },
            { "run-length", 4, { { 1, "\x02\xff\x00\x0f"s } }, "\xff\xff\xff\x0f" },
            { "run-length, odd byte", 4, { { 1, "\x00\xaa\x05"s } }, "\xaa\x00\x00\x00"s },
            { "run-length, past the width", 4, { { 1, "\xff\x11" } }, "\x11\x11\x11\x11" },
            // The PackBits example of the TIFF specification; 128 does nothing.
            { "PackBits", 24, { { 2, "\xfe\xaa\x02\x80\x00\x2a\xfd\xaa\x03\x80\x00\x2a\x22\xf7\xaa"s } },
                "\xaa\xaa\xaa\x80\x00\x2a\xaa\xaa\xaa\xaa\x80\x00\x2a\x22\xaa\xaa\xaa\xaa\xaa\xaa\xaa\xaa\xaa\xaa"s },
            { "PackBits, no-op and cut", 4, { { 2, "\x80\x05\x01\x02"s } }, "\x01\x02\x00\x00"s },
            { "delta row", 5, { { 0, seed }, { 3, "\x01\xaa" } }, "\x11\xaa\x33\x44\x55" },
            { "delta row, offsets from the last byte", 5, { { 0, seed }, { 3, "\x20\xbb\xcc\x00\xdd"s } },
                "\xbb\xcc\xdd\x44\x55" },
            { "delta row, empty repeats", 5, { { 0, seed }, { 3, "" } }, seed },
            { "delta row, past the width", 5, { { 0, seed }, { 3, "\xe4\x01\x02\x03\x04\x05\x06\x07\x08"s } },
                "\x11\x22\x33\x44\x01" },
            { "replacement delta, bytes", 5, { { 0, seed }, { 9, "\x08\xaa" } }, "\x11\xaa\x33\x44\x55" },
            { "replacement delta, repeated", 5, { { 0, seed }, { 9, "\xa1\xee" } }, "\x11\xee\xee\xee\x55" },
            { "replacement delta, both", 5, { { 0, seed }, { 9, "\x01\xa0\xb0\x80\xcc"s } },
                "\xa0\xb0\xcc\xcc\x55" },
            { "unknown method keeps the row", 5, { { 0, seed }, { 5, "\x00\x00"s } }, seed },
        }) {
        // A new decoder per case, so no seed row carries over from one case to the next.
        PclRasterRows rows(c.width);
        bool known = true;
        for (const Step& step : c.steps)
            known = rows.decode(step.method, step.data);
        // Only the last step's return is kept. A case with a seed step reports on its delta step.
        EXPECT_EQ(known, PclRasterRows::knownMethod(c.steps.back().method)) << c.name;
        EXPECT_EQ(rows.row(), Of(c.row)) << c.name;
    }
}

TEST(PclRasterRows, LongOffsetsAndHostileSizesStayInTheRow)
{
    // Offsets of 31 (delta row) and 15 (replacement delta) go on in further bytes.
    PclRasterRows wide(300);
    // Command byte 0x1f means one byte at offset 31; the offset goes on with 255 and 1, giving 31
    // + 255 + 1 = 287, where 0x77 lands.
    ASSERT_TRUE(wide.decode(3, "\x1f\xff\x01\x77"s));
    EXPECT_EQ(wide.row()[287], 0x77);
    // 0x78 holds offset 15 plus the next byte 5, which gives 20, and a count of one, so 0x66 goes
    // to `row()[20]` and byte 287 is kept.
    ASSERT_TRUE(wide.decode(9, "\x78\x05\x66"s));
    EXPECT_EQ(wide.row()[20], 0x66);
    EXPECT_EQ(wide.row()[287], 0x77);
    // Offsets beyond the row, counts beyond the data: nothing is written outside.
    EXPECT_TRUE(wide.decode(3, "\x1f\xff\xff\xff\xff\x00\x01"s));
    EXPECT_TRUE(wide.decode(9, "\xff\xff\xff\x01"s));
    // Asks for eight bytes at offset 0 with only three data bytes present.
    EXPECT_TRUE(wide.decode(9, "\x07\xff\xff\x01"s));
    wide.clearSeed();
    EXPECT_EQ(wide.row(), Bytes(300, 0));
    // A width of 2^40 is not allocated; the row is capped at `MaxRowBytes`.
    EXPECT_EQ(PclRasterRows(std::size_t(1) << 40).row().size(), PclRasterRows::MaxRowBytes);
}
