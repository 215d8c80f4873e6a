#include "support/PclPageRun.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

using namespace std::string_literals;

namespace {

// A4 portrait: the logical page starts 71 dots of 300 inside the sheet, the top margin is
// half an inch and the first baseline three quarters of a 12-point line below it.
constexpr double Left = 71 * 72.0 / 300;
constexpr double Top = 36;
constexpr double FirstBaseline = Top + 9;

} // namespace

TEST(PclPageReader, CursorPositioningPlacesTextWhereHpPrintersPutIt)
{
    struct Case
    {
        std::string bytes;
        double x;
        double y;
    };
    const Case cases[] = {
        { "A", Left, FirstBaseline },
        // Rows land three quarters of a line below the top of the row.
        { "\x1b&a5RA", Left, FirstBaseline + 5 * 12 },
        { "\x1b&l8D\x1b&a2RA", Left, Top + 0.75 * 9 + 2 * 9 },
        { "\x1b&a10CA", Left + 72, FirstBaseline },
        // PCL units from the top margin; decipoints; relative moves; other units.
        { "\x1b*p300x300YA", Left + 72, Top + 72 },
        { "\x1b&a720h720VA", Left + 72, Top + 72 },
        { "\x1b*p300X\x1b*p+150X\x1b*p-30YA", Left + 108, FirstBaseline - 7.2 },
        { "\x1b&a+2R\x1b&a-1RA", Left, FirstBaseline + 12 },
        { "\x1b&u600D\x1b*p600x1200YA", Left + 72, Top + 144 },
        // Half line feed, motion index, left margin with carriage return.
        { "\x1b=\x1b=\x1b=A", Left, FirstBaseline + 18 },
        { "\x1b&k6H\x1b&a10CA", Left + 36, FirstBaseline },
        { "\x1b&a10L\r\nA", Left + 72, FirstBaseline + 12 },
        // Push and pop.
        { "\x1b*p100x100Y\x1b&f0S\x1b*p900x900Y\x1b&f1SA", Left + 24, Top + 24 },
        // Moves beyond the page stop at its edges.
        { "\x1b*p-500x-99999YA", Left, 0 },
        { "\x1b*p0x999999YA", Left, 841.89 },
    };
    for (const Case& c : cases) {
        const PclRead read = ReadPcl(c.bytes);
        ASSERT_EQ(read.pages.size(), 1u) << c.bytes;
        ASSERT_EQ(read.pages[0].texts.size(), 1u) << c.bytes;
        EXPECT_NEAR(read.pages[0].texts[0].x, c.x, 1e-6) << c.bytes;
        EXPECT_NEAR(read.pages[0].texts[0].y, c.y, 1e-6) << c.bytes;
    }
}

TEST(PclPageReader, RunsBreakAtMovesAndSpacesAndKeepTheirPitchAndFont)
{
    const PclRead read
        = ReadPcl("12 \x1b*p600X4,35\x1b(s1p12v3b4148TTotaal\x1b(s0p12h0b3T\x1b&dDab\x1b&a-2Ccd");
    ASSERT_EQ(read.pages.size(), 1u);
    const auto& texts = read.pages[0].texts;
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(Text(texts[0]), "12");
    EXPECT_EQ(Text(texts[1]), "4,35");
    EXPECT_NEAR(texts[1].x, Left + 144, 1e-6);
    EXPECT_DOUBLE_EQ(texts[1].advance, 7.2);
    // A proportional bold face moves by the measured widths.
    EXPECT_EQ(Text(texts[2]), "Totaal");
    EXPECT_TRUE(texts[2].font.proportional && texts[2].font.bold);
    EXPECT_DOUBLE_EQ(texts[2].font.size, 12);
    EXPECT_NEAR(texts[3].x, texts[1].x + 4 * 7.2 + 6 * 5, 1e-6);
    // 12 characters to the inch: a 10-point face, 6 points a column; underline broken by
    // a move to the left.
    EXPECT_EQ(Text(texts[3]), "ab");
    EXPECT_DOUBLE_EQ(texts[3].font.size, 10);
    EXPECT_DOUBLE_EQ(texts[3].advance, 6);
    EXPECT_TRUE(texts[3].underline);
    EXPECT_EQ(Text(texts[4]), "cd");
    EXPECT_NEAR(texts[4].x, texts[3].x, 1e-6);
}

TEST(PclPageReader, PagesEndAtFormFeedsResetsAndLineFeedsPastTheTextLength)
{
    // 64 lines of text length at 6 lines to the inch on A4: the 65th goes to a new sheet.
    std::string lines;
    for (int i = 0; i < 65; ++i)
        lines += "line\r\n";
    EXPECT_EQ(ReadPcl(lines).pages.size(), 2u);
    EXPECT_EQ(ReadPcl("\x1b&l0L" + lines).pages.size(), 1u) << "without perforation skip";
    EXPECT_EQ(ReadPcl("a\fb\x1b"
                      "Ec\f")
                  .pages.size(),
        3u);
    // A job of moves alone still gives one (empty) sheet.
    const PclRead empty = ReadPcl("\x1b*p300Y");
    ASSERT_EQ(empty.pages.size(), 1u);
    EXPECT_TRUE(empty.pages[0].empty());
    // Characters beyond the right margin are dropped.
    const PclRead clipped = ReadPcl("\x1b&a5MABCDEFGH");
    EXPECT_EQ(Text(clipped.pages[0].texts[0]), "ABCDEF");
}

TEST(PclPageReader, RectangularAreasFillFromTheCursor)
{
    struct Case
    {
        std::string fill;
        AreaFill expected;
        int level;
    };
    const Case cases[] = {
        { "0P", AreaFill::Black, 100 },
        { "1P", AreaFill::White, 100 },
        { "25g2P", AreaFill::Shade, 30 },
        { "100g2P", AreaFill::Black, 100 },
        { "5g3P", AreaFill::Hatch, 5 },
        { "3G\x1b*v3T\x1b*c5P", AreaFill::Hatch, 3 },
    };
    for (const Case& c : cases) {
        const PclRead read = ReadPcl("\x1b*p300x300Y\x1b*c300a1800V\x1b*c" + c.fill);
        ASSERT_EQ(read.pages[0].areas.size(), 1u) << c.fill;
        const PositionedArea& area = read.pages[0].areas[0];
        EXPECT_EQ(area.fill, c.expected) << c.fill;
        if (c.expected != AreaFill::Black && c.expected != AreaFill::White) {
            EXPECT_EQ(area.level, c.level) << c.fill;
        }
        EXPECT_NEAR(area.x, Left + 72, 1e-6);
        EXPECT_NEAR(area.y, Top + 72, 1e-6);
        EXPECT_NEAR(area.width, 72, 1e-6);
        EXPECT_NEAR(area.height, 180, 1e-6);
    }
    // An area is held within the page; one of no size or of 0 % grey draws nothing.
    const PclRead edge = ReadPcl("\x1b*p2300x0Y\x1b*c600a30b0P\x1b*c0a30b0P\x1b*c100a100b0g2P");
    ASSERT_EQ(edge.pages[0].areas.size(), 1u);
    EXPECT_NEAR(edge.pages[0].areas[0].x + edge.pages[0].areas[0].width, 595.276 - Left, 1e-6);
}

TEST(PclPageReader, UserDefinedPatternsFillAreasWithTheirTiles)
{
    // Pattern 7: 8 dots wide, 2 high, a dot at the left of the first row and at the right
    // of the second; tiles laid from the logical page's corner at 300 dots to the inch.
    const std::string define = "\x1b*c7G\x1b*c10W\x00\x00\x01\x00\x00\x02\x00\x08\x80\x01"s;
    const std::string area = "\x1b*p300x300Y\x1b*c16a4b";
    // The area starts 300 dots right of the corner (4 into a tile) and 450 down (an even row).
    const std::string tiles = "\x08\x08\x10\x10\x08\x08\x10\x10"s;
    struct Case
    {
        std::string job;
        std::string bits; // empty: nothing drawn
    };
    const Case cases[] = {
        { define + area + "4P", tiles },
        { define + "\x1b*v4T" + area + "5P", tiles },
        { define + "\x1b*c8G" + area + "4P", "" }, // a pattern never defined fills nothing
        { define + "\x1b*c2Q" + area + "4P", "" },
        { define
                + "\x1b"
                  "E"
                + area + "7g4P",
            "" }, // a reset takes temporary patterns
        { define
                + "\x1b*c5Q\x1b"
                  "E"
                + area + "7g4P",
            tiles },
        // The reference point moved to the area's corner: tiles start there.
        { define + "\x1b*p300x300Y\x1b*p0R" + area + "4P", "\x80\x80\x01\x01\x80\x80\x01\x01"s },
    };
    for (const Case& c : cases) {
        const PclRead read = ReadPcl(c.job, 3);
        ASSERT_EQ(read.pages.size(), 1u);
        EXPECT_TRUE(read.pages[0].areas.empty());
        if (c.bits.empty()) {
            EXPECT_TRUE(read.pages[0].rasters.empty()) << c.job;
            continue;
        }
        ASSERT_EQ(read.pages[0].rasters.size(), 1u) << c.job;
        const PositionedRaster& raster = read.pages[0].rasters[0];
        EXPECT_NEAR(raster.x, Left + 72, 1e-6);
        EXPECT_NEAR(raster.y, Top + 72, 1e-6);
        EXPECT_EQ(raster.columns, 16);
        EXPECT_EQ(raster.rows, 4);
        EXPECT_EQ(raster.bits, c.bits) << c.job;
        EXPECT_TRUE(read.notes.empty());
    }
    // Colour patterns are left out, and said so.
    const PclRead colour = ReadPcl("\x1b*c7G\x1b*c10W\x01\x00\x08\x00\x00\x01\x00\x01\x80\x01\x1b*c9a9b4P"s);
    EXPECT_TRUE(colour.pages[0].rasters.empty());
    EXPECT_EQ(colour.notes.size(), 1u);
}

TEST(PclPageReader, TextIsDrawnInTheCurrentPatternsShareOfBlack)
{
    // Pattern 7: 2 of its 16 dots set.
    const std::string define = "\x1b*c7G\x1b*c10W\x00\x00\x01\x00\x00\x02\x00\x08\x80\x01"s;
    const struct
    {
        std::string job;
        int ink;
        bool noted; // drawn as a grey that stands for lines or dots
    } cases[] = {
        { "\x1b*c30G\x1b*v2TA", 30, false },
        { "\x1b*c20G\x1b*v2TA", 15, false }, // the nearest of HP's greys
        { "\x1b*v1TA", 0, false },
        { "\x1b*c30G\x1b*v2T\x1b*v0TA", 100, false },
        { "\x1b*c30G\x1b*v2T\x1b"
          "EA",
            100, false },
        { "\x1b*c3G\x1b*v3TA", 15, true },
        { define + "\x1b*v4TA", 13, true },
    };
    for (const auto& c : cases) {
        const PclRead read = ReadPcl(c.job);
        ASSERT_EQ(read.pages.size(), 1u) << c.job;
        ASSERT_EQ(read.pages[0].texts.size(), 1u) << c.job;
        EXPECT_EQ(read.pages[0].texts[0].font.ink, c.ink) << c.job;
        EXPECT_EQ(read.notes.size(), c.noted ? 1u : 0u) << c.job;
    }
    // A change of pattern starts a run of its own.
    const PclRead read = ReadPcl("\x1b*c30G\x1b*v2TAB\x1b*v0TC");
    ASSERT_EQ(read.pages[0].texts.size(), 2u);
    EXPECT_EQ(Text(read.pages[0].texts[0]), "AB");
    EXPECT_EQ(read.pages[0].texts[1].font.ink, 100);
}

TEST(PclPageReader, RasterGraphicsBecomePicturesAndMoveTheCursorDown)
{
    // 300 dots to the inch at the cursor: two rows (the second by delta row) and a blank
    // one at the end, which draws nothing.
    const std::string job = "\x1b*p300x300Y\x1b*t300R\x1b*r16s1A\x1b*b0M\x1b*b2W\xF0\x0F"
                            "\x1b*b3M\x1b*b2W\x01\xFF\x1b*b0M\x1b*b0W\x1b*rBX"s;
    for (const std::size_t piece : { std::size_t(0), std::size_t(1), std::size_t(3) }) {
        const PclRead read = ReadPcl(job, piece);
        ASSERT_EQ(read.pages[0].rasters.size(), 1u);
        const PositionedRaster& raster = read.pages[0].rasters[0];
        EXPECT_NEAR(raster.x, Left + 72, 1e-6);
        EXPECT_NEAR(raster.y, Top + 72, 1e-6);
        EXPECT_DOUBLE_EQ(raster.dot, 72.0 / 300);
        EXPECT_EQ(raster.columns, 16);
        EXPECT_EQ(raster.rows, 2);
        EXPECT_EQ(raster.bits, "\xF0\x0F\xF0\xFF"s);
        // The text after it starts at the raster's left edge, three rows lower.
        ASSERT_EQ(read.pages[0].texts.size(), 1u);
        EXPECT_NEAR(read.pages[0].texts[0].x, Left + 72, 1e-6);
        EXPECT_NEAR(read.pages[0].texts[0].y, Top + 72 + 3 * 72.0 / 300, 1e-6);
    }
    // A move down within the graphics (rows of white) ends one picture and starts the next.
    const PclRead gap = ReadPcl("\x1b*t300R\x1b*r8s0A\x1b*b1W\x81\x1b*b2Y\x1b*b1W\x18\x1b*rB");
    ASSERT_EQ(gap.pages[0].rasters.size(), 2u);
    EXPECT_EQ(gap.pages[0].rasters[0].bits, "\x81");
    EXPECT_EQ(gap.pages[0].rasters[1].bits, "\x18");
    EXPECT_NEAR(gap.pages[0].rasters[1].y - gap.pages[0].rasters[0].y, 3 * 72.0 / 300, 1e-6);
    // A picture wider or taller than the page is cut at its edge; an unknown method is
    // left out and said so.
    const PclRead wide = ReadPcl("\x1b*t75R\x1b*r0A\x1b*b2000W" + std::string(2000, '\xFF') + "\x1b*rB");
    EXPECT_EQ(wide.pages[0].rasters[0].columns, static_cast<int>((595.276 - 2 * Left) / (72.0 / 75)));
    const PclRead unknown = ReadPcl("\x1b*b7M\x1b*b2W\xFF\xFF\x1b*rBX");
    EXPECT_TRUE(unknown.pages[0].rasters.empty());
    ASSERT_EQ(unknown.notes.size(), 1u);
    EXPECT_NE(unknown.notes[0].find("compressiemethode 7"), std::string::npos);
}

TEST(PclPageReader, AdaptiveCompressionCarriesABlockOfRowsByEveryMethod)
{
    // One block: a row as it is, two copies of it (5), a white row (4), a PackBits row
    // (2), a delta row (3) that changes the second byte of the one before.
    const std::string block = "\x00\x00\x02\xF0\x0F"
                              "\x05\x00\x02"
                              "\x04\x00\x01"
                              "\x02\x00\x03\x01\xAA\x55"
                              "\x03\x00\x02\x01\xFF"s;
    const std::string job
        = "\x1b*t300R\x1b*r16s1A\x1b*b5M\x1b*b" + std::to_string(block.size()) + "W" + block + "\x1b*rBX";
    for (const std::size_t piece : { std::size_t(0), std::size_t(1), std::size_t(4) }) {
        const PclRead read = ReadPcl(job, piece);
        ASSERT_EQ(read.pages[0].rasters.size(), 1u);
        const PositionedRaster& raster = read.pages[0].rasters[0];
        EXPECT_EQ(raster.rows, 6);
        EXPECT_EQ(raster.bits, "\xF0\x0F\xF0\x0F\xF0\x0F\x00\x00\xAA\x55\xAA\xFF"s);
        EXPECT_NEAR(read.pages[0].texts[0].y, FirstBaseline + 6 * 72.0 / 300, 1e-6);
        EXPECT_TRUE(read.notes.empty());
    }
    // A method the block cannot hold ends it, and says so; so many copies that they pass
    // the page's bottom stop there.
    const PclRead unknown
        = ReadPcl("\x1b*r8s0A\x1b*b5M\x1b*b10W\x00\x00\x01\x81\x07\x00\x01\xFF\x00\x00\x1b*rB"s);
    ASSERT_EQ(unknown.pages[0].rasters.size(), 1u);
    EXPECT_EQ(unknown.pages[0].rasters[0].bits, "\x81"s);
    EXPECT_EQ(unknown.notes.size(), 1u);
    const PclRead many = ReadPcl("\x1b*t75R\x1b*r8s0A\x1b*b5M\x1b*b7W\x00\x00\x01\xFF\x05\xFF\xFF\x1b*rB"s);
    ASSERT_EQ(many.pages[0].rasters.size(), 1u);
    EXPECT_LE(many.pages[0].rasters[0].rows * 72.0 / 75, 841.89 - Top);
    EXPECT_GT(many.pages[0].rasters[0].rows, 700);
}

TEST(PclPageReader, MacrosRunOnceOrAsAnOverlayOnEveryPage)
{
    // Macro 3 draws a rule; executed once, then made the overlay of both pages.
    const std::string define = "\x1b&f3Y\x1b&f0X\x1b*p0x0Y\x1b*c100a10b0P\x1b&f1X";
    const PclRead once = ReadPcl(define + "\x1b&f2Xa\fb");
    EXPECT_EQ(once.pages[0].areas.size(), 1u);
    EXPECT_EQ(once.pages[1].areas.size(), 0u);
    const PclRead overlay = ReadPcl(define + "\x1b&f4Xa\fb", 2);
    ASSERT_EQ(overlay.pages.size(), 2u);
    EXPECT_EQ(overlay.pages[0].areas.size(), 1u);
    EXPECT_EQ(overlay.pages[1].areas.size(), 1u);
    // A macro that calls itself stops at the depth limit.
    const PclRead deep = ReadPcl("\x1b&f1Y\x1b&f0XX\x1b&f1Y\x1b&f3X\x1b&f1X\x1b&f1Y\x1b&f3X");
    EXPECT_EQ(Text(deep.pages[0].texts[0]), std::string(PclPageReader::MaxMacroDepth, 'X'));
    EXPECT_FALSE(deep.notes.empty());
}

TEST(PclPageReader, JobControlAndWhatCannotBeDrawnLeaveNoText)
{
    const std::string pjl
        = "\x1b%-12345X@PJL JOB NAME=\"x\"\r\n@PJL SET COPIES=2\r\n@PJL ENTER LANGUAGE=PCL\r\n";
    const PclRead read = ReadPcl(pjl
            + "\x1b"
              "E"
            + "\x1b)s6W\x01\x02\x03\x1b\x0d\x0a" + "\x1b%0BIN;PA100,100;PD;\x1b%0A" + "Text",
        5);
    ASSERT_EQ(read.pages.size(), 1u);
    ASSERT_EQ(read.pages[0].texts.size(), 1u);
    EXPECT_EQ(Text(read.pages[0].texts[0]), "Text");
    EXPECT_EQ(read.notes.size(), 1u) << "the soft font";
}

TEST(PclPageReader, DownloadedBitmapFontsPrintTheirCharacters)
{
    // Font 5: a fixed-pitch bitmap font, 30 dots a character (120 quarter dots).
    std::string header(64, '\0');
    header[1] = 64;
    header[16] = 0;
    header[17] = 120;
    // Character 'A': 8 x 2 dots, its top row 2 dots above the baseline.
    const std::string glyph = "\x04\x00\x0e\x01\x00\x00\x00\x00\x00\x02\x00\x08\x00\x02\x00\x78\xFF\x81"s;
    const std::string job = "\x1b*c5D\x1b)s64W" + header + "\x1b*c65E\x1b(s18W" + glyph + "\x1b(5XAA\x1b(3@B";
    for (const std::size_t piece : { std::size_t(0), std::size_t(7) }) {
        const PclRead read = ReadPcl(job, piece);
        ASSERT_EQ(read.pages.size(), 1u);
        const auto& rasters = read.pages[0].rasters;
        ASSERT_EQ(rasters.size(), 2u);
        EXPECT_EQ(rasters[0].bits, "\xFF\x81");
        EXPECT_EQ(rasters[0].columns, 8);
        EXPECT_EQ(rasters[0].rows, 2);
        EXPECT_NEAR(rasters[0].x, Left, 1e-6);
        EXPECT_NEAR(rasters[0].y, FirstBaseline - 2 * 72.0 / 300, 1e-6);
        EXPECT_NEAR(rasters[1].x, Left + 7.2, 1e-6);
        // Back in the default font, text goes on after them.
        ASSERT_EQ(read.pages[0].texts.size(), 1u);
        EXPECT_NEAR(read.pages[0].texts[0].x, Left + 14.4, 1e-6);
        EXPECT_TRUE(read.notes.empty());
    }
    // A scalable font is named as left out.
    std::string scalable = header;
    scalable[2] = 15;
    EXPECT_FALSE(ReadPcl("\x1b*c5D\x1b)s64W" + scalable + "\x1b(5XA").notes.empty());
}
