/*
 * Tests ReadRtf, which turns RTF text into paragraphs of runs, each run being text with one
 * character format, plus paragraph formats and the document's default tab. Most checks are
 * table-driven: each Case pairs RTF input with expected run lists, compared through RunsOf. Format
 * builds expected character formats step by step, and Courier() matches what Page's header sets.
 * PrintTo gives readable output for a failing comparison.
 */
#include "output/RtfReader.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

namespace {

// Paragraphs as lists of runs, for compact expectations.
using Runs = std::vector<RtfRun>;

// Paragraph formats are dropped here, so the case table compares text and character formats only.
std::vector<Runs> RunsOf(const RtfDocument& doc)
{
    std::vector<Runs> paragraphs;
    for (const RtfParagraph& p : doc.paragraphs)
        paragraphs.push_back(p.runs);
    return paragraphs;
}

// Character formats built up step by step.
struct Format
{
    RtfCharFormat f;
    // The comma operator assigns and then yields *this, so the calls chain.
    Format& font(std::string name) { return f.font = std::move(name), *this; }
    Format& size(int halfPoints) { return f.halfPoints = halfPoints, *this; }
    Format& bold() { return f.bold = true, *this; }
    Format& italic() { return f.italic = true, *this; }
    Format& underline() { return f.underline = true, *this; }
    Format& strike() { return f.strike = true, *this; }
    Format& script(RtfScript s) { return f.script = s, *this; }
    Format& color(std::uint32_t rgb) { return f.color = rgb, *this; }
    // Lets a Format stand wherever an RtfCharFormat is expected in the case initialisers.
    operator RtfCharFormat() const { return f; }
};

// The page document's font and size.
Format Courier()
{
    // 22 half-points matches the \fs22 that Page's header sets.
    return Format().font("Courier New").size(22);
}

std::string Page(const std::string& body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Courier "
           "New;}}"
           "\r\n\\viewkind4\\uc1\\f0\\fs22 "
        + body + "}\r\n";
}

struct Case
{
    const char* name;
    std::string rtf;
    std::vector<Runs> paragraphs;
};

} // namespace

// Beside the type, where the test framework looks for it.
namespace quillmar::output {

void PrintTo(const RtfRun& run, std::ostream* os)
{
    *os << "{\"" << run.text << "\" font=" << run.format.font << " hp=" << run.format.halfPoints
        << " b=" << run.format.bold << " i=" << run.format.italic << " u=" << run.format.underline
        << " s=" << run.format.strike << " script=" << static_cast<int>(run.format.script)
        << " color=" << std::hex << run.format.color << std::dec << "}";
}

} // namespace quillmar::output

TEST(RtfReader, ReadsDocumentsAsParagraphsOfFormattedRuns)
{
    // Notes on the cases. A space after a control word is its delimiter and is consumed, which
    // leaves one space before "plain". Digits end at the first non-digit, so "\\fs20x" needs no
    // space. \~ gives a no-break space, \- vanishes and \_ becomes a hyphen. A raw byte and its \'
    // escape read the same through code page 1252, and the truncated \'8 yields nothing.
    const std::vector<Case> cases = {
        { "page document", Page("AB\\par\r\n  CD"), { { { "AB", Courier() } }, { { "  CD", Courier() } } } },
        { "empty lines stay", Page("A\\par\r\n\\par\r\nB"),
            { { { "A", Courier() } }, {}, { { "B", Courier() } } } },
        { "bold and the blank that ends a word", Page("\\b bold\\b0  plain"),
            { { { "bold", Courier().bold() }, { " plain", Courier() } } } },
        { "parameter ends the word", Page("\\fs20x\\fs30 y"),
            { { { "x", Courier().size(20) }, { "y", Courier().size(30) } } } },
        { "groups restore formatting", Page("a{\\i b}c"),
            { { { "a", Courier() }, { "b", Courier().italic() }, { "c", Courier() } } } },
        { "underline, strike, scripts",
            Page("\\ul u\\ulnone n\\uldb d\\ul0 \\strike s\\strike0 \\super p\\sub b\\nosupersub n"),
            { { { "u", Courier().underline() }, { "n", Courier() }, { "d", Courier().underline() },
                { "s", Courier().strike() }, { "p", Courier().script(RtfScript::Super) },
                { "b", Courier().script(RtfScript::Sub) }, { "n", Courier() } } } },
        { "plain resets character formatting", Page("\\b\\i\\fs40 x\\plain y"),
            { { { "x", Courier().size(40).bold().italic() }, { "y", Format().font("Courier New") } } } },
        { "tab, line and page breaks", Page("a\\tab b\\line c\\page d\te"),
            { { { "a\tb\nc\fd\te", Courier() } } } },
        { "escaped characters", Page("\\\\\\{\\}\\~\\-x\\_"), { { { "\\{}\xc2\xa0x-", Courier() } } } },
        { "code page 1252 bytes and hex escapes", Page("\xe9\\'e9\\'80\\'8"),
            { { { "\xc3\xa9\xc3\xa9\xe2\x82\xac", Courier() } } } },
        { "unicode with fallback", Page("\\u8364?x\\uc2\\u8364 abc\\uc0\\u8364 d"),
            { { { "\xe2\x82\xac"
                  "x\xe2\x82\xac"
                  "c\xe2\x82\xac"
                  "d",
                Courier() } } } },
        { "the table's underline words", Page("a\\u under\\u0  b\\par\r\nc"),
            { { { "a", Courier() }, { "under", Courier().underline() }, { " b", Courier() } },
                { { "c", Courier() } } } },
        { "surrogate pairs and lone halves", Page("\\u-10179?\\u-8704?\\u-10179?x"),
            { { { "\xf0\x9f\x98\x80\xef\xbf\xbdx", Courier() } } } },
        { "named characters", Page("\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\endash\\emdash"),
            { { { "\xe2\x80\x98\xe2\x80\x99\xe2\x80\x9c\xe2\x80\x9d\xe2\x80\xa2\xe2\x80\x93\xe2\x80\x94",
                Courier() } } } },
        { "ignorable and skipped destinations",
            Page("{\\*\\unknown hidden}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}\\foo shown{\\v not}"),
            { { { "shown", Courier() } } } },
        { "control characters are dropped",
            Page("a\x1b(s3B\x01"
                 "b"),
            { { { "a(s3Bb", Courier() } } } },
        { "binary data is skipped", Page("\\bin4 {}\\xy"), { { { "y", Courier() } } } },
        { "nothing after the document group", "{\\rtf1 a}b\\par c", { { { "a", Format() } } } },
        { "unbalanced braces", "{\\rtf1 {{a}", { { { "a", Format() } } } },
        { "plain text without a header", "plain {\\b text} here",
            { { { "plain ", Format() }, { "text", Format().bold() }, { " here", Format() } } } },
    };
    // Each failure is labelled with its case name.
    for (const Case& c : cases)
        EXPECT_EQ(RunsOf(ReadRtf(c.rtf)), c.paragraphs) << c.name;
}

TEST(RtfReader, FontAndColourTablesNameTheRunsFontsAndColours)
{
    // \deff1 makes Courier New the default. Times is still registered although it stands outside
    // its own braces, and the colour table's empty first entry takes index 0.
    const RtfDocument doc
        = ReadRtf("{\\rtf1\\deff1{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fmodern\\fprq1 Courier "
                  "New;}\\f2 Times;}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                  "a\\f0\\cf1 b\\f2\\cf2 c\\f7\\cf9 d\\plain e}");
    // An unknown font or colour falls back to the default font and black.
    const std::vector<Runs> expected
        = { { { "a", Format().font("Courier New") }, { "b", Format().font("Arial").color(0xFF0000) },
            { "c", Format().font("Times").color(0x000080) }, { "de", Format().font("Courier New") } } };
    EXPECT_EQ(RunsOf(doc), expected);
}

TEST(RtfReader, ParagraphFormattingFollowsPardAndGroups)
{
    // \tx2000\tx1000 are given out of order, and the check below expects them sorted.
    const RtfDocument doc
        = ReadRtf("{\\rtf1\\deftab360\\qc\\li720\\ri360\\fi-360\\sb120\\sa60\\sl-300\\tx2000\\tx1000 "
                  "a\\par{\\qj b\\par}c\\par\\pard\\qr d}");
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    EXPECT_EQ(doc.defaultTab, 360);
    const RtfParagraphFormat first = doc.paragraphs[0].format;
    EXPECT_EQ(first.alignment, RtfAlignment::Center);
    EXPECT_EQ(first.leftIndent, 720);
    EXPECT_EQ(first.rightIndent, 360);
    EXPECT_EQ(first.firstIndent, -360);
    EXPECT_EQ(first.spaceBefore, 120);
    EXPECT_EQ(first.spaceAfter, 60);
    EXPECT_EQ(first.lineSpacing, -300);
    EXPECT_EQ(first.tabStops, (std::vector<int> { 1000, 2000 }));
    EXPECT_EQ(doc.paragraphs[1].format.alignment, RtfAlignment::Justify);
    // The \qj inside the group ends with the group, so "c" has the first paragraph's format again.
    EXPECT_EQ(doc.paragraphs[2].format, first);
    RtfParagraphFormat right;
    right.alignment = RtfAlignment::Right;
    // \pard resets every paragraph property, so only the alignment set after it differs from the
    // default.
    EXPECT_EQ(doc.paragraphs[3].format, right);
}

TEST(RtfReader, GroupsNestedTooDeeplyAreSkippedWhole)
{
    // With the document's own group, "deep" sits 301 levels down and "shallow" 201, so the depth
    // limit lies between the two. The surviving "shallow" and " ok" share a format and merge.
    const std::string deep = std::string(300, '{') + "deep" + std::string(300, '}');
    const std::string shallow = std::string(200, '{') + "shallow" + std::string(200, '}');
    EXPECT_EQ(RunsOf(ReadRtf("{\\rtf1 " + deep + shallow + " ok}")),
        (std::vector<Runs> { { { "shallow ok", Format() } } }));
    // Far deeper nesting than any stack could hold ends without trouble.
    EXPECT_TRUE(ReadRtf(std::string(10'000'000, '{')).paragraphs.empty());
}
