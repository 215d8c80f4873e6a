#include "support/PclPageRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace quillmar::output;

using namespace std::string_literals;

namespace {

// A4 portrait. The default picture frame is the logical page's width, from the top margin
// to half an inch above the bottom; plotter units are 1/1016 inch, from its lower left
// corner upwards.
constexpr double Left = 71 * 72.0 / 300;
constexpr double Top = 36;
constexpr double FrameWidth = 595.276 - 2 * Left;
constexpr double FrameBottom = 841.89 - 36;
constexpr double Unit = 72.0 / 1016;
constexpr double Millimetre = 72 / 25.4;

// HP-GL/2 between its entry (pen where it was) and its return to PCL.
std::string Hpgl(const std::string& instructions)
{
    return "\x1b%0B" + instructions + "\x1b%0A";
}

std::vector<PositionedPoint> Points(const PositionedPath& path)
{
    std::vector<PositionedPoint> points;
    for (const auto& figure : path.figures)
        points.insert(points.end(), figure.begin(), figure.end());
    return points;
}

} // namespace

TEST(PclHpgl, LinesLandInThePictureFrameInPlotterUnitsOrTheJobsOwn)
{
    struct Case
    {
        std::string bytes;
        std::vector<PositionedPoint> points; // of the one line drawn
    };
    // A frame of 360 by 180 points whose top left corner is an inch right of the logical
    // page's edge and two inches below the top margin.
    const std::string frame = "\x1b*p300x600Y\x1b*c0T\x1b*c3600x1800Y";
    const double fx = Left + 72;
    const double fy = Top + 144 + 180; // its lower edge
    const Case cases[] = {
        // Absolute coordinate lists, then a relative one, in the default frame.
        { Hpgl("IN;SP1;PA0,0;PD1016,0,1016,1016;PU;"),
            { { Left, FrameBottom }, { Left + 72, FrameBottom }, { Left + 72, FrameBottom - 72 } } },
        { Hpgl("IN;PU508,508;PR;PD1016,0 0,-508;"),
            { { Left + 36, FrameBottom - 36 }, { Left + 108, FrameBottom - 36 },
                { Left + 108, FrameBottom } } },
        // Separators of every kind, signs and fractions.
        { Hpgl("in pa 0 0 pd 1016.0,+1016 -0 0"),
            { { Left, FrameBottom }, { Left + 72, FrameBottom - 72 }, { Left, FrameBottom } } },
        // The job's frame; its own units over the whole frame, or square ones centred.
        { frame + Hpgl("IN;PD1016,0;"), { { fx, fy }, { fx + 72, fy } } },
        { frame + Hpgl("IN;SC0,100,0,100;PD100,100;"), { { fx, fy }, { fx + 360, fy - 180 } } },
        { frame + Hpgl("IN;SC0,100,0,100,1;PA0,0;PD100,100;"), { { fx + 90, fy }, { fx + 270, fy - 180 } } },
        { frame + Hpgl("IN;SC0,100,0,100,1,0,0;PA0,0;PD100,0;"), { { fx, fy }, { fx + 180, fy } } },
        { frame + Hpgl("IN;SC10,2,0,2,2;PA10,0;PR;PD508,0;"), { { fx, fy }, { fx + 72, fy } } },
        // Turned by 90 degrees: X runs up from the frame's lower right corner, Y to the left.
        { frame + Hpgl("IN;RO90;PA0,0;PD1016,0,1016,1016;"),
            { { fx + 360, fy }, { fx + 360, fy - 72 }, { fx + 288, fy - 72 } } },
        // ESC%1B starts the pen at the cursor.
        { "\x1b*p300x300Y\x1b%1BPD;PR1016,-1016;\x1b%0A",
            { { Left + 72, Top + 72 }, { Left + 144, Top + 144 } } },
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : { std::size_t { 0 }, std::size_t { 1 } }) {
            const PclRead read = ReadPcl(c.bytes, piece);
            ASSERT_EQ(read.pages.size(), 1u) << c.bytes;
            ASSERT_EQ(read.pages[0].paths.size(), 1u) << c.bytes;
            const std::vector<PositionedPoint> points = Points(read.pages[0].paths[0]);
            ASSERT_EQ(points.size(), c.points.size()) << c.bytes;
            for (std::size_t i = 0; i < points.size(); ++i) {
                EXPECT_NEAR(points[i].x, c.points[i].x, 1e-6) << c.bytes << " point " << i;
                EXPECT_NEAR(points[i].y, c.points[i].y, 1e-6) << c.bytes << " point " << i;
            }
            EXPECT_TRUE(read.notes.empty()) << c.bytes << " " << read.notes.front();
        }
    }
}

namespace {

// A number as PE writes it: its sign in the lowest bit, then digits of 6 bits (5 in 7-bit
// mode), least significant first, the last one from a range of its own.
std::string Encoded(long long value, bool sevenBit = false)
{
    unsigned long long n
        = static_cast<unsigned long long>(value < 0 ? -value : value) * 2 + (value < 0 ? 1 : 0);
    const int bits = sevenBit ? 5 : 6;
    std::string out;
    while (n >= (1ULL << bits)) {
        out += static_cast<char>(63 + (n & ((1ULL << bits) - 1)));
        n >>= bits;
    }
    out += static_cast<char>((sevenBit ? 95 : 191) + n);
    return out;
}

} // namespace

TEST(PclHpgl, EncodedPolylinesDrawLikeTheirPlainInstructions)
{
    // Absolute to (1016, 0), up by 1016; a move without drawing, then back to the left.
    const std::string eightBit = "IN;PA0,0;PE=" + Encoded(1016) + Encoded(0) + Encoded(0) + Encoded(1016)
        + "<" + Encoded(1016) + Encoded(0) + Encoded(-1016) + Encoded(0) + ";";
    // 7-bit digits and one binary digit after the point; then the white pen.
    const std::string sevenBit = "IN;PA0,0;PE7>" + Encoded(1, true) + Encoded(2032, true) + Encoded(0, true)
        + ":" + Encoded(0, true) + Encoded(0, true) + Encoded(2032, true) + ";";
    const struct
    {
        std::string instructions;
        std::vector<std::vector<PositionedPoint>> lines;
        std::vector<int> levels;
    } cases[] = {
        { eightBit,
            { { { Left, FrameBottom }, { Left + 72, FrameBottom }, { Left + 72, FrameBottom - 72 } },
                { { Left + 144, FrameBottom - 72 }, { Left + 72, FrameBottom - 72 } } },
            { 100, 100 } },
        { sevenBit,
            { { { Left, FrameBottom }, { Left + 72, FrameBottom } },
                { { Left + 72, FrameBottom }, { Left + 72, FrameBottom - 72 } } },
            { 100, 0 } },
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : { std::size_t { 0 }, std::size_t { 1 } }) {
            const PclRead read = ReadPcl(Hpgl(c.instructions), piece);
            ASSERT_EQ(read.pages.size(), 1u);
            const auto& paths = read.pages[0].paths;
            ASSERT_EQ(paths.size(), c.lines.size()) << c.instructions;
            for (std::size_t i = 0; i < paths.size(); ++i) {
                const std::vector<PositionedPoint> points = Points(paths[i]);
                ASSERT_EQ(points.size(), c.lines[i].size()) << c.instructions << " line " << i;
                for (std::size_t k = 0; k < points.size(); ++k) {
                    EXPECT_NEAR(points[k].x, c.lines[i][k].x, 1e-6) << c.instructions << " line " << i;
                    EXPECT_NEAR(points[k].y, c.lines[i][k].y, 1e-6) << c.instructions << " line " << i;
                }
                EXPECT_EQ(paths[i].level, c.levels[i]);
            }
            EXPECT_TRUE(read.notes.empty());
        }
    }
}

TEST(PclHpgl, PenWidthLineTypeAndPenColourGoWithTheLine)
{
    const PclRead read
        = ReadPcl(Hpgl("IN;SP1;PW0.5;PD1016,0;PU;LT2,5,1;SP0;PD0,1016;PU;LT;WU1;PW1;SP1;PD1016,1016;"));
    ASSERT_EQ(read.pages.size(), 1u);
    const auto& paths = read.pages[0].paths;
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_FALSE(paths[0].fill);
    EXPECT_NEAR(paths[0].width, 0.5 * Millimetre, 1e-9);
    EXPECT_EQ(paths[0].level, 100);
    EXPECT_TRUE(paths[0].dashes.empty());
    // A dashed line of a 5 mm pattern, half drawn; the white pen.
    ASSERT_EQ(paths[1].dashes.size(), 2u);
    EXPECT_NEAR(paths[1].dashes[0], 2.5 * Millimetre, 1e-9);
    EXPECT_EQ(paths[1].level, 0);
    // A width of one percent of the frame's diagonal; solid again.
    EXPECT_NEAR(paths[2].width, std::hypot(FrameWidth, FrameBottom - Top) / 100, 1e-6);
    EXPECT_TRUE(paths[2].dashes.empty());
    // Every line is clipped to the picture frame.
    EXPECT_NEAR(paths[2].clip[0], Left, 1e-9);
    EXPECT_NEAR(paths[2].clip[1], Top, 1e-9);
    EXPECT_NEAR(paths[2].clip[2], FrameWidth, 1e-9);
    EXPECT_NEAR(paths[2].clip[3], FrameBottom - Top, 1e-9);
}

TEST(PclHpgl, CirclesAndArcsAreDrawnInChordsAroundTheirCentre)
{
    // A circle of an inch around (2032, 2032), then a line from its centre; a quarter arc
    // counterclockwise from (1016, 0) around the origin, with the pen down.
    const PclRead read = ReadPcl(Hpgl("IN;PA2032,2032;CI1016;PD3048,2032;PU1016,0;PD;AA0,0,90,10;PD0,0;"));
    ASSERT_EQ(read.pages.size(), 1u);
    const auto& paths = read.pages[0].paths;
    ASSERT_EQ(paths.size(), 3u);
    const PositionedPoint centre { Left + 144, FrameBottom - 144 };
    const std::vector<PositionedPoint> circle = Points(paths[0]);
    EXPECT_EQ(circle.size(), 73u) << "five-degree chords, closed";
    for (const PositionedPoint& point : circle)
        EXPECT_NEAR(std::hypot(point.x - centre.x, point.y - centre.y), 72, 1e-6);
    EXPECT_NEAR(circle.front().x, circle.back().x, 1e-6);
    EXPECT_NEAR(circle.front().y, circle.back().y, 1e-6);
    // The pen stayed at the centre.
    EXPECT_NEAR(Points(paths[1]).front().x, centre.x, 1e-6);
    EXPECT_NEAR(Points(paths[1]).front().y, centre.y, 1e-6);
    const std::vector<PositionedPoint> arc = Points(paths[2]);
    ASSERT_EQ(arc.size(), 11u) << "nine chords and the line back";
    EXPECT_NEAR(arc[9].x, Left, 1e-6);
    EXPECT_NEAR(arc[9].y, FrameBottom - 72, 1e-6);
    EXPECT_NEAR(arc[4].x, Left + 72 * std::cos(40 * std::numbers::pi / 180), 1e-6);
}

TEST(PclHpgl, RectanglesAreFilledOrOutlinedAndLeaveThePenWhereItWas)
{
    const PclRead read
        = ReadPcl(Hpgl("IN;PA1016,1016;RR1016,508;FT10,30;RA0,0;EA2032,2032;FT3,127,45;RR-1016,-1016;"
                       "PD2032,1016;"));
    ASSERT_EQ(read.pages.size(), 1u);
    const auto& paths = read.pages[0].paths;
    ASSERT_EQ(paths.size(), 5u);
    const double x0 = Left + 72;
    const double y0 = FrameBottom - 72;
    // Solid, then a 30 % shade, each one closed figure of the rectangle's corners.
    EXPECT_TRUE(paths[0].fill);
    EXPECT_EQ(paths[0].level, 100);
    const std::vector<PositionedPoint> solid = Points(paths[0]);
    ASSERT_EQ(solid.size(), 5u);
    EXPECT_NEAR(solid[2].x, x0 + 72, 1e-6);
    EXPECT_NEAR(solid[2].y, y0 - 36, 1e-6);
    EXPECT_TRUE(paths[1].fill);
    EXPECT_EQ(paths[1].level, 30);
    EXPECT_NEAR(Points(paths[1])[2].x, Left, 1e-6);
    // An outline.
    EXPECT_FALSE(paths[2].fill);
    EXPECT_EQ(Points(paths[2]).size(), 5u);
    // Hatching: lines 1/8 inch apart at 45 degrees, clipped to the rectangle.
    EXPECT_FALSE(paths[3].fill);
    EXPECT_GT(paths[3].figures.size(), 8u);
    EXPECT_NEAR(paths[3].clip[0], Left, 1e-6);
    EXPECT_NEAR(paths[3].clip[1], FrameBottom - 72, 1e-6);
    EXPECT_NEAR(paths[3].clip[2], 72, 1e-6);
    EXPECT_NEAR(paths[3].clip[3], 72, 1e-6);
    for (const auto& line : paths[3].figures)
        EXPECT_NEAR(line[1].x - line[0].x, -(line[1].y - line[0].y), 1e-6);
    // The pen is where PA left it.
    EXPECT_NEAR(Points(paths[4]).front().x, x0, 1e-6);
    EXPECT_NEAR(Points(paths[4]).front().y, y0, 1e-6);
}

TEST(PclHpgl, PolygonsAreKeptUntilTheyAreFilledOrEdged)
{
    // Two triangles, the second after a move without drawing; filled in a 40 % shade,
    // then edged. Nothing is drawn while the polygon is defined.
    const PclRead read = ReadPcl(Hpgl("IN;PA0,0;PM0;PD1016,0,1016,1016;PM1;PU2032,0;PD3048,0,3048,1016;PM2;"
                                      "FT10,40;FP;EP;PM0;CI508;PM2;FT;FP;"));
    ASSERT_EQ(read.pages.size(), 1u);
    const auto& paths = read.pages[0].paths;
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_TRUE(paths[0].fill);
    EXPECT_EQ(paths[0].level, 40);
    ASSERT_EQ(paths[0].figures.size(), 2u);
    EXPECT_EQ(paths[0].figures[0].size(), 3u);
    EXPECT_NEAR(paths[0].figures[1][0].x, Left + 144, 1e-6);
    EXPECT_NEAR(paths[0].figures[1][2].y, FrameBottom - 72, 1e-6);
    // Edges close every figure.
    EXPECT_FALSE(paths[1].fill);
    ASSERT_EQ(paths[1].figures.size(), 2u);
    EXPECT_EQ(paths[1].figures[1].size(), 4u);
    EXPECT_NEAR(paths[1].figures[1][3].x, Left + 144, 1e-6);
    // A circle is a figure of the polygon: a filled disc.
    EXPECT_TRUE(paths[2].fill);
    EXPECT_EQ(paths[2].level, 100);
    ASSERT_EQ(paths[2].figures.size(), 1u);
    EXPECT_EQ(paths[2].figures[0].size(), 73u);
    EXPECT_TRUE(read.notes.empty());
}

TEST(PclHpgl, LabelsStayTextInTheirSizeAndDirection)
{
    struct Case
    {
        std::string instructions;
        std::string text;
        double x;
        double y;
        double advance;
        double size;
        double angle;
    };
    const double x = Left + 72;
    const double y = FrameBottom - 72;
    const Case cases[] = {
        // The default font: 9 characters to the inch, 11.5 points.
        { "IN;PA1016,1016;LBTotaal\x03", "Totaal", x, y, 8, 11.5, 0 },
        // Absolute size in centimetres: a character takes one and a half of its width.
        { "IN;PA1016,1016;SI0.2,0.35;LBAB\x03", "AB", x, y, 0.3 * 72 / 2.54, 0.35 * 72 / 2.54 / 0.7, 0 },
        // Written upwards; the own terminator; centred on the pen.
        { "IN;PA1016,1016;DI0,1;DT#;LBUp#", "Up", x, y, 8, 11.5, 90 },
        { "IN;PA1016,1016;LO4;LBAB\x03", "AB", x - 8, y, 8, 11.5, 0 },
        // A turned coordinate system turns the text with it.
        { "IN;RO90;PA1016,1016;LBUp\x03", "Up", Left + FrameWidth - 72, y, 8, 11.5, 90 },
    };
    for (const Case& c : cases) {
        const PclRead read = ReadPcl(Hpgl(c.instructions), 3);
        ASSERT_EQ(read.pages.size(), 1u) << c.instructions;
        ASSERT_EQ(read.pages[0].texts.size(), 1u) << c.instructions;
        const PositionedText& text = read.pages[0].texts[0];
        EXPECT_EQ(Text(text), c.text) << c.instructions;
        EXPECT_NEAR(text.x, c.x, 1e-6) << c.instructions;
        EXPECT_NEAR(text.y, c.y, 1e-6) << c.instructions;
        EXPECT_NEAR(text.advance, c.advance, 1e-6) << c.instructions;
        EXPECT_NEAR(text.font.size, c.size, 1e-6) << c.instructions;
        EXPECT_NEAR(text.angle, c.angle, 1e-6) << c.instructions;
        EXPECT_FALSE(text.font.proportional);
    }

    // Lines of a label, and the PCL cursor taken to where the label ended.
    const PclRead read = ReadPcl("\x1b%0BIN;PA0,1016;LBab\r\ncd\x03\x1b%1AX");
    ASSERT_EQ(read.pages[0].texts.size(), 3u);
    EXPECT_NEAR(read.pages[0].texts[1].x, Left, 1e-6);
    EXPECT_NEAR(read.pages[0].texts[1].y, FrameBottom - 72 + 2 * 0.7 * 11.5, 1e-6);
    EXPECT_EQ(Text(read.pages[0].texts[2]), "X");
    EXPECT_NEAR(read.pages[0].texts[2].x, Left + 16, 1e-6);
    EXPECT_NEAR(read.pages[0].texts[2].y, FrameBottom - 72 + 2 * 0.7 * 11.5, 1e-6);
}

TEST(PclHpgl, WhatItCannotDrawIsSkippedAndNamedAndPclGoesOn)
{
    // An unknown instruction with parameters, one not drawn, symbol mode off and on, an
    // encoded polyline that ends before its first number, a comment holding letters; the line after them
    // still lands; PCL text follows.
    const PclRead read
        = ReadPcl("\x1b%0BIN;ZZ1,2,3;WG50,0,90;SM;PE<=abc;SM*;CO\"PD9,9\";PA0,0;PD1016,0;\x1b%0AText");
    ASSERT_EQ(read.pages.size(), 1u);
    ASSERT_EQ(read.pages[0].paths.size(), 1u);
    EXPECT_NEAR(Points(read.pages[0].paths[0]).back().x, Left + 72, 1e-6);
    ASSERT_EQ(read.pages[0].texts.size(), 1u);
    EXPECT_EQ(Text(read.pages[0].texts[0]), "Text");
    ASSERT_EQ(read.notes.size(), 3u) << "symbols, once they are turned on";
    EXPECT_NE(read.notes[0].find("WG"), std::string::npos);
    EXPECT_NE(read.notes[1].find("ZZ"), std::string::npos);
    EXPECT_NE(read.notes[2].find("symbolen"), std::string::npos);

    // A drawing made for another plot size is drawn at its own size, and named.
    const PclRead scaled = ReadPcl("\x1b*c4K" + Hpgl("IN;PD1016,0;"));
    EXPECT_NEAR(Points(scaled.pages[0].paths[0]).back().x, Left + 72, 1e-6);
    EXPECT_EQ(scaled.notes.size(), 1u);

    // A printer reset in the middle of a drawing returns to PCL.
    const PclRead reset = ReadPcl("\x1b%0BIN;PD1016,0\x1b"
                                  "EText");
    ASSERT_EQ(reset.pages.size(), 2u);
    EXPECT_EQ(reset.pages[0].paths.size(), 1u);
    EXPECT_EQ(Text(reset.pages[1].texts[0]), "Text");
}

TEST(PclHpgl, HostileDrawingsStayInBounds)
{
    // A polyline of very many points is handed over in pieces; a page takes a bounded
    // number of points and says so when they run out.
    std::string many = "\x1b%0BIN;PD";
    for (int i = 0; i < 300000; ++i)
        many += (i % 2 ? "1,1," : "0,0,");
    many += "0,0;\x1b%0A";
    const PclRead read = ReadPcl(many, 4096);
    ASSERT_EQ(read.pages.size(), 1u);
    std::size_t points = 0;
    for (const PositionedPath& path : read.pages[0].paths) {
        EXPECT_LE(path.figures[0].size(), HpglPlotter::MaxLinePoints);
        points += path.figures[0].size();
    }
    EXPECT_GT(points, 300000u);

    std::string circles = "\x1b%0BIN;";
    for (int i = 0; i < 1500; ++i)
        circles += "CI99,0.5;";
    const PclRead full = ReadPcl(circles);
    ASSERT_EQ(full.pages.size(), 1u);
    std::size_t drawn = 0;
    for (const PositionedPath& path : full.pages[0].paths)
        drawn += path.figures[0].size();
    EXPECT_LE(drawn, PageMarks::MaxPathPointsPerPage);
    EXPECT_EQ(full.notes.size(), 1u);

    // Numbers beyond any page, a label without end, a label at the end of the job.
    const PclRead wild = ReadPcl("\x1b%0BIN;SC0,0.0000000001,0,1;PD99999999999999999999,-99999999999999999;"
                                 "SI99999,99999;LB"
        + std::string(10000, 'x'));
    ASSERT_EQ(wild.pages.size(), 1u);
    for (const PositionedPath& path : wild.pages[0].paths)
        for (const PositionedPoint& point : Points(path))
            EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    ASSERT_EQ(wild.pages[0].texts.size(), 1u);
    EXPECT_EQ(wild.pages[0].texts[0].text.size(), HpglPlotter::MaxLabel);
}
