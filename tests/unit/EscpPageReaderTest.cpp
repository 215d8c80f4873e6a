#include "output/EscpPageReader.h"

#include "support/PageReaderRun.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

using namespace std::string_literals;

namespace {

// A4 portrait: the printable area starts 9 points from the left edge and 24 from the top;
// the first baseline lies 20/180 inch below the head's first line.
constexpr double Left = 9;
constexpr double Top = 24;
constexpr double FirstBaseline = Top + 8;

struct Read
{
    std::vector<PositionedPage> pages;
    std::vector<std::string> notes;
    bool placed = false;
};

// A face of two widths: "i" and blanks three tenths of the size, the rest six tenths.
double Measure(const PositionedFont& font, char32_t c)
{
    return font.size * (c == U'i' || c == U' ' ? 0.3 : 0.6) * font.narrow;
}

// The job read in pieces of `piece` bytes.
Read ReadEscp(const std::string& bytes, std::size_t piece = 0)
{
    Read read;
    EscpPageReader reader({}, Measure, [&read](PositionedPage& page) { read.pages.push_back(page); });
    FeedInPieces(reader, bytes, piece);
    read.notes = reader.notes();
    read.placed = reader.placesMarks();
    return read;
}

} // namespace

TEST(EscpPageReader, TextLandsWhereTheHeadStandsInItsPitchAndWidth)
{
    struct Case
    {
        std::string bytes;
        double x;
        double y;
        double advance;
    };
    const Case cases[] = {
        { "A", Left, FirstBaseline, 7.2 },
        // Absolute positions in 1/60 inch from the left margin, relative ones in 1/180.
        { "\x1b$\x3c\x00"
          "A"s,
            Left + 72, FirstBaseline, 7.2 },
        { "\x1bl\x05\x1b$\x3c\x00"
          "A"s,
            Left + 36 + 72, FirstBaseline, 7.2 },
        { "xx\x1b\\\xb4\x00"
          "A"s,
            Left + 14.4 + 72, FirstBaseline, 7.2 },
        { "xxxxxxxxxxxx\x1b\\\x4c\xff"
          "A"s,
            Left + 86.4 - 72, FirstBaseline, 7.2 },
        // ESC ( U sets the unit of every position.
        { "\x1b(U\x01\x00\x0a\x1b$\x68\x01"
          "A"s,
            Left + 72, FirstBaseline, 7.2 },
        // Vertical positions in 1/360 inch from the top margin.
        { "\x1b(V\x02\x00\xa0\x05"
          "A"s,
            Left, FirstBaseline + 288, 7.2 },
        { "\r\n\r\n\x1b(v\x02\x00\x88\xff"
          "A"s,
            Left, FirstBaseline + 24 - 24, 7.2 },
        // Up by more than 179/360 inch the printer does not go.
        { "\r\n\r\n\r\n\r\n\x1b(V\x02\x00\x00\x00"
          "A"s,
            Left, FirstBaseline + 48, 7.2 },
        // Line spacing: 1/6 inch, then ESC 0 (1/8), ESC 3 (n/180), ESC A (n/60), ESC + (n/360); ESC J.
        { "\r\n\x1b"
          "0\r\nA",
            Left, FirstBaseline + 12 + 9, 7.2 },
        { "\x1b\x33\x5a\n\x1b"
          "A\x06\nA",
            Left, FirstBaseline + 36 + 7.2, 7.2 },
        { "\x1b+\xb4\nA", Left, FirstBaseline + 36, 7.2 },
        { "xx\x1bJ\x5a"
          "A",
            Left + 14.4, FirstBaseline + 36, 7.2 },
        // Pitches, condensed and double width change the advance; spaces take the new one.
        { "\x1bM A", Left + 6, FirstBaseline, 6 },
        { "\x1bg A", Left + 4.8, FirstBaseline, 4.8 },
        { "\x0f A", Left + 72 / 17.14, FirstBaseline, 72 / 17.14 },
        { "\x1bM\x0f A", Left + 3.6, FirstBaseline, 3.6 },
        { "\x1bW\x01 A", Left + 14.4, FirstBaseline, 14.4 },
        { "\x0e A", Left + 14.4, FirstBaseline, 14.4 },
        { "\x1b!\x20 A", Left + 14.4, FirstBaseline, 14.4 },
        // Tabs every eight columns; backspace.
        { "\tA", Left + 57.6, FirstBaseline, 7.2 },
        { "xy\bA", Left + 7.2, FirstBaseline, 7.2 },
    };
    for (const Case& c : cases) {
        const Read read = ReadEscp(c.bytes);
        ASSERT_EQ(read.pages.size(), 1u) << c.bytes;
        ASSERT_FALSE(read.pages[0].texts.empty()) << c.bytes;
        const PositionedText& a = read.pages[0].texts.back();
        ASSERT_EQ(Text(a).back(), 'A') << c.bytes;
        const double x = a.x + a.advance * static_cast<double>(a.text.size() - 1);
        EXPECT_NEAR(x, c.x, 1e-6) << c.bytes;
        EXPECT_NEAR(a.y, c.y, 1e-6) << c.bytes;
        EXPECT_NEAR(a.advance, c.advance, 1e-6) << c.bytes;
    }
}

TEST(EscpPageReader, ColumnsPlacedByPositionStaySeparateRunsInTheirStyle)
{
    const Read read = ReadEscp("\x1b$\x0a\x00Subtotaal\x1b$\xf0\x00"
                               "402,35\r\n\x1b"
                               "E\x1b-\x01"
                               "Totaal\x1b"
                               "F\x1b-\x00\x1b"
                               "4x"s);
    ASSERT_EQ(read.pages.size(), 1u);
    const auto& texts = read.pages[0].texts;
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(Text(texts[0]), "Subtotaal");
    EXPECT_NEAR(texts[0].x, Left + 12, 1e-6);
    EXPECT_EQ(Text(texts[1]), "402,35");
    EXPECT_NEAR(texts[1].x, Left + 288, 1e-6);
    EXPECT_EQ(Text(texts[2]), "Totaal");
    EXPECT_TRUE(texts[2].font.bold);
    EXPECT_TRUE(texts[2].underline);
    EXPECT_FALSE(texts[2].font.italic);
    EXPECT_TRUE(texts[3].font.italic && !texts[3].font.bold && !texts[3].underline);
    EXPECT_TRUE(read.placed);
}

TEST(EscpPageReader, DoubleHeightOrProportionalTextAloneIsDrawnAsThePrinterDrawsIt)
{
    // The line layout knows neither: a job that turns either on takes the positioned path,
    // one that only turns them off keeps its lines.
    const std::pair<std::string, bool> jobs[] = {
        { "Kop\x1bw\x01Hoog\x1bw\x00\r\nregel\r\n"s, true },
        { "\x1bw1Hoog"s, true },
        { "\x1bp\x01Proportioneel\x1bp\x00"s, true },
        { "\x1b!\x02Proportioneel"s, true },
        { "\x1bX\x01\x15\x00Proportioneel"s, true },
        { "\x1bw\x00\x1bp0\x1b!\x09\x1bX\x00\x14\x00gewone regel\r\n"s, false },
    };
    for (const auto& [job, placed] : jobs)
        EXPECT_EQ(ReadEscp(job, 2).placed, placed) << job;
}

TEST(EscpPageReader, PagesEndAtFormFeedsTheJobsPageLengthAndTheSheet)
{
    std::string lines;
    for (int i = 0; i < 67; ++i)
        lines += "line\r\n";
    // 66 lines of 1/6 inch fit the printable height of A4; the 67th starts a new sheet.
    EXPECT_EQ(ReadEscp(lines).pages.size(), 2u);
    // A page length of 22 lines, or of 3 inches.
    EXPECT_EQ(ReadEscp("\x1b"
                       "C\x16"
                  + lines)
                  .pages.size(),
        4u);
    EXPECT_EQ(ReadEscp("\x1b"
                       "C\x00\x03"s
                  + lines)
                  .pages.size(),
        4u);
    EXPECT_EQ(ReadEscp("a\fb\fc").pages.size(), 3u);
    // A vertical position below the page's bottom starts the next page.
    EXPECT_EQ(ReadEscp("a\x1b(V\x02\x00\xff\xff"
                       "b"s)
                  .pages.size(),
        2u);
    const Read empty = ReadEscp("\x1b@");
    ASSERT_EQ(empty.pages.size(), 1u);
    EXPECT_TRUE(empty.pages[0].empty());
    EXPECT_FALSE(empty.placed);
    // A full line goes on at the left margin of the next.
    const Read full = ReadEscp("\x1bQ\x05"
                               "ABCDEFG");
    ASSERT_EQ(full.pages[0].texts.size(), 2u);
    EXPECT_EQ(Text(full.pages[0].texts[1]), "FG");
    EXPECT_NEAR(full.pages[0].texts[1].y, FirstBaseline + 12, 1e-6);
}

TEST(EscpPageReader, BitImagesPrintAtTheHeadInSquareDotsAndMoveItRight)
{
    struct Case
    {
        std::string bytes;
        double dot;
        int columns; // of square dots
        int rows;
        double headMoves;
    };
    const Case cases[] = {
        // 24-dot 180 by 180: three bytes a column.
        { "\x1b*\x27\x02\x00\xff\x00\x81\x00\x00\x01"s, 0.4, 2, 24, 0.8 },
        // 8-dot 60 by 60 (ESC K), and ESC L at 120 by 60: rows doubled.
        { "\x1bK\x03\x00\x80\x01\x80"s, 1.2, 3, 8, 3.6 },
        { "\x1bL\x03\x00\x80\x01\x80"s, 0.6, 3, 16, 1.8 },
        // ESC ? gives ESC K the density of mode 39.
        { "\x1b?K\x27\x1bK\x01\x00\xff\xff\xff"s, 0.4, 1, 24, 0.4 },
        // 24-dot 60 by 180: columns tripled.
        { "\x1b*\x20\x01\x00\xff\xff\xff"s, 0.4, 3, 24, 1.2 },
        // 9-pin 9-dot graphics at 60 by 72: 360 dots to the inch both ways.
        { "\x1b^\x00\x01\x00\xff\x80"s, 0.2, 6, 45, 1.2 },
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : { std::size_t(0), std::size_t(1) }) {
            const Read read = ReadEscp("\x1b$\x3c\x00"s + c.bytes + "A", piece);
            ASSERT_EQ(read.pages.size(), 1u);
            ASSERT_EQ(read.pages[0].rasters.size(), 1u) << c.bytes;
            const PositionedRaster& raster = read.pages[0].rasters[0];
            EXPECT_NEAR(raster.x, Left + 72, 1e-6);
            EXPECT_NEAR(raster.y, Top, 1e-6);
            EXPECT_NEAR(raster.dot, c.dot, 1e-9) << c.bytes;
            EXPECT_EQ(raster.columns, c.columns) << c.bytes;
            EXPECT_EQ(raster.rows, c.rows) << c.bytes;
            // The data is never read as text.
            ASSERT_EQ(read.pages[0].texts.size(), 1u) << c.bytes;
            EXPECT_EQ(Text(read.pages[0].texts[0]), "A");
            EXPECT_NEAR(read.pages[0].texts[0].x, Left + 72 + c.headMoves, 1e-6) << c.bytes;
        }
    }
    // The top dot of a 24-dot column is the top bit of its first byte.
    const Read top = ReadEscp("\x1b*\x27\x01\x00\x80\x00\x01"s);
    const PositionedRaster& raster = top.pages[0].rasters[0];
    EXPECT_EQ(raster.bits, "\x80"s + std::string(22, '\0') + "\x80");
    // A blank picture draws nothing but still moves the head.
    const Read blank = ReadEscp("\x1bK\x3c\x00"s + std::string(60, '\0') + "A");
    EXPECT_TRUE(blank.pages[0].rasters.empty());
    EXPECT_NEAR(blank.pages[0].texts[0].x, Left + 72, 1e-6);
}

TEST(EscpPageReader, Escp2RasterGraphicsPrintAndTheirDataIsNeverText)
{
    // 360 dots to the inch, run-length: two rows of 16 dots, then text on the same sheet.
    const std::string job = "\x1b(G\x01\x00\x01\x1b(U\x01\x00\x0a\x1b(V\x02\x00\xa0\x05"
                            "\x1b.\x01\x0a\x0a\x02\x10\x00\x01\x1b\xff\xff\xaa"
                            "\x1b(V\x02\x00\x40\x06"
                            "Tekst"s;
    for (const std::size_t piece : { std::size_t(0), std::size_t(1), std::size_t(5) }) {
        const Read read = ReadEscp(job, piece);
        ASSERT_EQ(read.pages.size(), 1u);
        ASSERT_EQ(read.pages[0].rasters.size(), 1u);
        const PositionedRaster& raster = read.pages[0].rasters[0];
        EXPECT_NEAR(raster.dot, 0.2, 1e-9);
        EXPECT_EQ(raster.columns, 16);
        EXPECT_EQ(raster.rows, 2);
        EXPECT_EQ(raster.bits, "\x1b\xff\xaa\xaa"s);
        EXPECT_NEAR(raster.y, Top + 288, 1e-6);
        ASSERT_EQ(read.pages[0].texts.size(), 1u);
        EXPECT_EQ(Text(read.pages[0].texts[0]), "Tekst");
        // The raster moved the head right by its width.
        EXPECT_NEAR(read.pages[0].texts[0].x, Left + 3.2, 1e-6);
        EXPECT_NEAR(read.pages[0].texts[0].y, Top + 320 + 8, 1e-6);
    }
    // Remote mode and job language lines are stepped over.
    const Read remote = ReadEscp("\x1b\x01@EJL 1284.4\n@EJL     \n\x1b@\x1b(R\x08\x00\x00REMOTE1SN\x03\x00"
                                 "\x00\x01\x00\x1b\x00\x00\x00X"s);
    ASSERT_EQ(remote.pages[0].texts.size(), 1u);
    EXPECT_EQ(Text(remote.pages[0].texts[0]), "X");
}

TEST(EscpPageReader, HostileJobsEndWithBoundedPages)
{
    // Pictures cut by the end of the job, unknown densities and compressions, huge sizes.
    const std::string jobs[] = {
        "\x1b*\x27\xff\xff\x01\x02"s,
        "\x1b.\x05\x0a\x0a\xff\xff\xff"s,
        "\x1b.\x01\x0a\x0a\xff\xff\xff\x80"s,
        "\x1b*\x63\x10\x00"
        "AB"s,
        "\x1b(B\xff\xff"s,
        "\x1b"s,
        "\x1b\x44\x01\x02"s,
    };
    for (const std::string& job : jobs) {
        const Read read = ReadEscp(job);
        EXPECT_GE(read.pages.size(), 1u);
        for (const PositionedPage& page : read.pages)
            for (const PositionedRaster& raster : page.rasters)
                EXPECT_EQ(
                    raster.bits.size(), static_cast<std::size_t>((raster.columns + 7) / 8) * raster.rows);
    }
}

TEST(EscpPageReader, BarcodesAreBarsAtTheHeadWithTheirHumanReadableLine)
{
    // EAN-13 of 12 digits (the check digit is added), modules of 2/180 inch, bars 90/180
    // inch long, an inch from the left margin.
    const std::string ean = "\x1b$\x3c\x00\x1b(B\x12\x00\x00\x02\x00\x5a\x00\x00"
                            "400638133393X"s;
    const Read read = ReadEscp(ean);
    ASSERT_EQ(read.pages.size(), 1u);
    const auto& areas = read.pages[0].areas;
    ASSERT_EQ(areas.size(), 30u);
    EXPECT_NEAR(areas.front().x, Left + 72, 1e-6);
    EXPECT_NEAR(areas.front().y, Top, 1e-6);
    EXPECT_NEAR(areas.front().height, 36, 1e-6);
    EXPECT_NEAR(areas.back().x + areas.back().width, Left + 72 + 95 * 0.8, 1e-6);
    const auto& texts = read.pages[0].texts;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Text(texts[0]), "4006381333931");
    EXPECT_GT(texts[0].y, Top + 36);
    // The head stands right of the bars.
    EXPECT_NEAR(texts[1].x, Left + 72 + 95 * 0.8, 1e-6);
    EXPECT_TRUE(read.placed);
    // Data the type cannot take prints nothing and says so.
    const Read wrong = ReadEscp("\x1b(B\x0a\x00\x00\x02\x00\x5a\x00\x00"
                                "12AB"s);
    EXPECT_TRUE(wrong.pages[0].areas.empty());
    EXPECT_EQ(wrong.notes.size(), 1u);
}

TEST(EscpPageReader, DoubleHeightAndScriptsSitInTheCharacterCellAsThePrinterPrintsThem)
{
    // The cell is 24/180 inch high from the head's line, its baseline 20/180 below it.
    // Every case is on the second line: the first is never doubled (below).
    constexpr double Cell = 9.6;
    constexpr double Line = 12;
    struct Case
    {
        std::string bytes;
        double y; // of the baseline of the second character
        double size;
        double narrow;
        double column = 7.2; // where the second character starts, from the left margin
    };
    const Case cases[] = {
        // Double height grows upward from the baseline; the column stays.
        { "x\x1bw\x01"
          "A"s,
            FirstBaseline, 24, 1 },
        { "x\x1bw1A"s, FirstBaseline, 24, 1 },
        // Superscript: two thirds high at the top of the cell; subscript at its bottom.
        { "x\x1bS\x00"
          "A"s,
            Top + 8 * 2.0 / 3, 8, 2.0 / 3 },
        { "x\x1bS1A"s, Top + Cell - (Cell - 8) * 2.0 / 3, 8, 2.0 / 3 },
        { "x\x1bS\x00\x1bTA"s, FirstBaseline, 12, 1 },
        // Double height wins over super- and subscript while it lasts.
        { "x\x1bS\x00\x1bw\x01"
          "A"s,
            FirstBaseline, 24, 1 },
        { "x\x1bS\x00\x1bw\x01\x1bw\x00"
          "A"s,
            Top + 8 * 2.0 / 3, 8, 2.0 / 3 },
        { "x\x1bw\x01\x1b@A"s, FirstBaseline, 12, 1 },
        // At 12 characters to the inch the sizes scale with the pitch.
        { "\x1bMx\x1bw\x01"
          "A"s,
            FirstBaseline, 20, 1, 6 },
    };
    for (const Case& c : cases) {
        const Read read = ReadEscp("\r\n" + c.bytes);
        ASSERT_EQ(read.pages.size(), 1u);
        // The second character, in a run of its own or in the first one's.
        const PositionedText& second = read.pages[0].texts.back();
        // Every character keeps its column.
        EXPECT_NEAR(
            second.x + second.advance * static_cast<double>(second.text.size() - 1), Left + c.column, 1e-6)
            << c.bytes;
        EXPECT_NEAR(second.y, c.y + Line, 1e-6) << c.bytes;
        EXPECT_NEAR(second.font.size, c.size, 1e-6) << c.bytes;
        EXPECT_NEAR(second.font.narrow, c.narrow, 1e-6) << c.bytes;
    }

    // Double height turned on in the first line of a page leaves that line as it is and
    // doubles the lines after it; on a later line it doubles at once, also at the top of
    // the next page.
    const struct
    {
        std::string bytes;
        std::vector<double> sizes; // of the runs, in order
    } firstLines[] = {
        { "a\x1bw\x01"
          "b\r\nc"s,
            { 12, 24 } },
        { "\x1bw\x01"
          "a\x1bw\x00\x1bw\x01"
          "b\n\rc\fd"s,
            { 12, 24, 24 } },
        { "a\x1bJ\x01\x1bw\x01"
          "b"s,
            { 12, 24 } },
        { "a\r\n\x1bw\x01"
          "b\fc"s,
            { 12, 24, 24 } },
    };
    for (const auto& [bytes, sizes] : firstLines) {
        const Read read = ReadEscp(bytes, 1);
        std::vector<double> found;
        for (const PositionedPage& page : read.pages)
            for (const PositionedText& text : page.texts)
                found.push_back(text.font.size);
        EXPECT_EQ(found, sizes) << bytes;
    }
}

TEST(EscpPageReader, ProportionalCharactersTakeTheirOwnWidths)
{
    // Roman at 10.5 points: "i" 3.15 points, "W" 6.3; fixed pitch again after ESC p 0.
    const Read read = ReadEscp("\x1bp\x01iiW\x1bp\x00X\r\n"
                               // ESC X 1 at 24 half points in sans serif, double width
                               "\x1bX\x01\x18\x00\x1bk\x01iW\x1bW\x01iW\x1bW\x00\r\n"
                               // ESC ! 2, and a superscript in proportional spacing
                               "\x1b!\x02W\x1bS\x00W"s);
    ASSERT_EQ(read.pages.size(), 1u);
    const auto& texts = read.pages[0].texts;
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(Text(texts[0]), "iiW");
    EXPECT_TRUE(texts[0].font.proportional);
    EXPECT_EQ(texts[0].font.typeface, 4101);
    EXPECT_NEAR(texts[0].font.size, 10.5, 1e-6);
    EXPECT_NEAR(texts[0].advance, 3.15 + 3.15 + 6.3, 1e-6);
    EXPECT_EQ(Text(texts[1]), "X");
    EXPECT_FALSE(texts[1].font.proportional);
    EXPECT_NEAR(texts[1].x, Left + 12.6, 1e-6);
    EXPECT_EQ(Text(texts[2]), "iW");
    EXPECT_EQ(texts[2].font.typeface, 4148);
    EXPECT_NEAR(texts[2].font.size, 12, 1e-6);
    EXPECT_NEAR(texts[2].advance, 3.6 + 7.2, 1e-6);
    // Double width: the glyphs twice as wide, and so is their step.
    EXPECT_EQ(Text(texts[3]), "iW");
    EXPECT_NEAR(texts[3].font.narrow, 2, 1e-6);
    EXPECT_NEAR(texts[3].x, Left + 10.8, 1e-6);
    EXPECT_NEAR(texts[3].advance, 2 * (3.6 + 7.2), 1e-6);
    // ESC ! keeps the size ESC X gave; a superscript is two thirds of it, and as narrow.
    EXPECT_NEAR(texts[4].font.size, 12, 1e-6);
    EXPECT_NEAR(texts[5].font.size, 8, 1e-6);
    EXPECT_NEAR(texts[5].x, Left + 7.2, 1e-6);
    EXPECT_NEAR(texts[5].advance, 4.8, 1e-6);
    // Extra space (ESC SP, here 18/180 inch) spreads proportional characters, each at its
    // own place.
    const Read spread = ReadEscp("\x1bp\x01\x1b \x12iW"s);
    const auto& spaced = spread.pages[0].texts;
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_NEAR(spaced[1].x, Left + 3.15 + 7.2, 1e-6);
}
