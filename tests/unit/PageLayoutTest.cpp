/*
 * Tests how PageLayout breaks RTF documents into lines and pages, checking the text, position and
 * size of each placed run and each underline rule. LaidOut owns a font collection and a layout. It
 * wraps every body in the same Courier New 11-point RTF header and gathers each page the layout
 * hands to its callback into index-aligned lists of texts and rules. Expected coordinates come
 * from the monospaced font's metrics, so every character advances the same width and every line
 * drops the same height. Each test calls finish before reading the pages; with no document added,
 * finish still delivers one empty page.
 */
#include "output/PageLayout.h"

#include "output/RtfReader.h"
#include "output/Utf8.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

namespace {

// Courier New (Liberation Mono) at 11 points.
constexpr double Ascent = 1705.0 / 2048 * 11;
// Ascent plus descent over the em, scaled to 11 points: 2320 / 2048 * 11 = 12.4609375 points from
// baseline to baseline.
constexpr double LineHeight = (1705.0 + 615.0) / 2048 * 11;
// Every character advances 1229 / 2048 * 11, about 6.60 points.
constexpr double Advance = 1229.0 / 2048 * 11;

struct Text
{
    std::string text;
    double x;
    double y;
    double size;
};

// The pages' texts in order, as they were laid out.
class LaidOut
{
public:
    // `layout` receives `fonts`, which is declared before it and so is constructed first;
    // reordering those members would hand the layout an unconstructed collection.
    explicit LaidOut(const PageGeometry& geometry)
        : layout(
            geometry, fonts, QStringLiteral("Courier New"), [this](const LaidOutPage& page) { keep(page); })
    { }

    void add(const std::string& rtfBody)
    {
        // \fs22 is in half points, giving 11 points to match the metrics above.
        layout.addDocument(ReadRtf("{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs22 " + rtfBody + "}"));
    }

    FontCollection fonts;
    PageLayout layout;
    std::vector<std::vector<Text>> pages;
    std::vector<std::vector<PlacedRule>> rules;

private:
    // Turns each run's slice [first, first + count) of page.characters into UTF-8, so that
    // pages[i] and rules[i] describe the same page.
    void keep(const LaidOutPage& page)
    {
        std::vector<Text> texts;
        for (const PlacedText& t : page.texts) {
            std::string utf8;
            for (std::size_t i = t.first; i < t.first + t.count; ++i)
                AppendUtf8(utf8, page.characters[i]);
            texts.push_back({ utf8, t.x, t.y, t.size });
        }
        pages.push_back(texts);
        rules.push_back(page.rules);
    }
};

PageGeometry A4(double border = 18)
{
    PageGeometry geometry;
    geometry.margins = { border, border, border, border };
    return geometry;
}

// A page just wide enough for `columns` characters between its margins.
PageGeometry Columns(int columns)
{
    PageGeometry geometry = A4();
    // Both 18-point margins, plus `columns` advances, plus 0.01 so that a full line of exactly
    // `columns` characters still fits despite floating-point rounding; Columns(10) is about 102.03
    // points wide.
    geometry.width = 36 + columns * Advance + 0.01;
    return geometry;
}

std::vector<std::string> TextsOf(const std::vector<Text>& page)
{
    std::vector<std::string> texts;
    for (const Text& t : page)
        texts.push_back(t.text);
    return texts;
}

} // namespace

TEST(PageLayout, LinesFillPagesAndEveryDocumentStartsANewOne)
{
    LaidOut out(A4());
    std::string body;
    for (int i = 1; i <= 70; ++i)
        body += "line " + std::to_string(i) + "\\par ";
    out.add(body);
    out.add("next");
    out.layout.finish();

    // (841.89 - 36) / 12.4609 = 64.67, so 64 lines fit. The 70 lines fill page 1 and put 6 on page
    // 2, and "next" starts page 3.
    const int perPage = static_cast<int>((841.89 - 36) / LineHeight);
    ASSERT_EQ(out.pages.size(), 3u);
    ASSERT_EQ(out.pages[0].size(), static_cast<std::size_t>(perPage));
    EXPECT_EQ(out.pages[0][0].text, "line 1");
    EXPECT_NEAR(out.pages[0][0].x, 18, 1e-9);
    EXPECT_NEAR(out.pages[0][0].y, 18 + Ascent, 1e-6);
    EXPECT_NEAR(out.pages[0].back().y, 18 + Ascent + (perPage - 1) * LineHeight, 1e-6);
    EXPECT_EQ(out.pages[1][0].text, "line " + std::to_string(perPage + 1));
    EXPECT_NEAR(out.pages[1][0].y, 18 + Ascent, 1e-6);
    EXPECT_EQ(TextsOf(out.pages[2]), std::vector<std::string> { "next" });
}

TEST(PageLayout, EmptyDocumentsAndPageBreaksGivePages)
{
    LaidOut none(A4());
    none.layout.finish();
    EXPECT_EQ(none.pages.size(), 1u);
    EXPECT_TRUE(none.pages[0].empty());

    LaidOut out(A4());
    out.add("");
    // The empty document still yields its own blank page, and \page sends "b" to another one.
    out.add("a\\page b\\par\\par c");
    out.layout.finish();
    ASSERT_EQ(out.pages.size(), 3u);
    EXPECT_TRUE(out.pages[0].empty());
    EXPECT_EQ(TextsOf(out.pages[1]), std::vector<std::string> { "a" });
    ASSERT_EQ(TextsOf(out.pages[2]), (std::vector<std::string> { "b", "c" }));
    // The empty paragraph between them keeps its line.
    EXPECT_NEAR(out.pages[2][1].y - out.pages[2][0].y, 2 * LineHeight, 1e-6);
}

TEST(PageLayout, LongParagraphsWrapAtBlanksOrWithinWords)
{
    LaidOut out(Columns(10));
    // The 25-letter word has no blank, so it is cut every 10 characters.
    out.add("aaaa bbbb cccc   \\par abcdefghijklmnopqrstuvwxy\\par 0123456789");
    out.layout.finish();
    // Blanks at the end of a line do not print; nothing is lost but them.
    EXPECT_EQ(TextsOf(out.pages[0]),
        (std::vector<std::string> {
            "aaaa bbbb", "cccc", "abcdefghij", "klmnopqrst", "uvwxy", "0123456789" }));
}

TEST(PageLayout, AlignmentIndentsAndTabStops)
{
    LaidOut out(A4());
    out.add("\\qr right\\par\\pard\\qc mid\\par\\pard\\li720\\fi-360 hang\\par\\pard a\\tab b\\tab "
            "c\\par\\tx1500 d\\tab e");
    out.layout.finish();
    const std::vector<Text>& page = out.pages[0];
    ASSERT_EQ(page.size(), 8u);
    // The right margin's edge. "right" (5 characters) ends on it, and "mid" is centred between the
    // margins.
    const double right = 595.276 - 18;
    EXPECT_NEAR(page[0].x + 5 * Advance, right, 1e-6);
    EXPECT_NEAR(page[1].x, 18 + (right - 18 - 3 * Advance) / 2, 1e-6);
    // \li720 and \fi-360 are twips (1/20 point): indent 36 and first line -18.
    EXPECT_NEAR(page[2].x, 18 + 36 - 18, 1e-6);
    // Default tab stops every half inch from the left margin.
    EXPECT_NEAR(page[4].x, 18 + 36, 1e-6);
    EXPECT_NEAR(page[5].x, 18 + 72, 1e-6);
    // \tx1500 sets a stop at 75 points.
    EXPECT_NEAR(page[7].x, 18 + 75, 1e-6);
}

TEST(PageLayout, UnderlineSpansItsTextAndScriptsShrinkAndMove)
{
    LaidOut out(A4());
    // The underline should span exactly "under", and \super should shrink and raise "2".
    out.add("x\\ul under\\ulnone y\\super 2\\nosupersub z");
    out.layout.finish();
    const std::vector<Text>& page = out.pages[0];
    ASSERT_EQ(TextsOf(page), (std::vector<std::string> { "x", "under", "y", "2", "z" }));
    ASSERT_EQ(out.rules[0].size(), 1u);
    const PlacedRule& rule = out.rules[0][0];
    EXPECT_NEAR(rule.x, page[1].x, 1e-6);
    EXPECT_NEAR(rule.width, 5 * Advance, 1e-6);
    EXPECT_GT(rule.y, page[1].y) << "below the baseline";
    EXPECT_LT(page[3].size, 11);
    EXPECT_LT(page[3].y, page[2].y) << "raised";
}

// \sl-240 fixes lines at exactly 12 points. A page length of 66 * 12 = 792 points fits in the
// 805.89 printable points. 72 * 12 = 864 does not fit, so the pitch shrinks to 805.89 / 72, about
// 11.19.
TEST(PageLayout, TheJobsPageLengthKeepsItsLineSpacing)
{
    struct Case
    {
        double formLines; // the slot's lines per page
        double pageLength; // the job's, in points
        int lines; // lines of 12 points in the document
        double pitch; // expected from line to line
        std::size_t onFirstSheet;
    };
    const double printable = 841.89 - 36;
    for (const Case& c : {
             Case { 0, 66 * 12, 70, 12, 66 }, // A4 holds an 11-inch page as it is
             Case { 0, 33 * 12, 40, 12, 33 }, // a short form ends early
             Case { 0, 72 * 12, 72, printable / 72, 72 }, // too long for the sheet: scaled down
             Case { 72, 0, 72, printable / 72, 72 }, // the slot's lines fill the sheet
             Case { 60, 66 * 12, 66, 12, 66 }, // the job's length wins
         }) {
        PageGeometry geometry = A4();
        geometry.formLines = c.formLines;
        geometry.pageLength = c.pageLength;
        LaidOut out(geometry);
        std::string body = "\\sl-240 ";
        for (int i = 1; i <= c.lines; ++i)
            body += "line " + std::to_string(i) + "\\par ";
        out.add(body);
        out.layout.finish();
        // At least two lines are needed to measure the pitch.
        ASSERT_GE(out.pages[0].size(), 2u) << c.pageLength;
        EXPECT_EQ(out.pages[0].size(), c.onFirstSheet) << c.formLines << " " << c.pageLength;
        EXPECT_NEAR(out.pages[0][1].y - out.pages[0][0].y, c.pitch, 1e-6)
            << c.formLines << " " << c.pageLength;
    }
}
