/*
 * Tests how spooled DOS text becomes pages. TTextLines collects lines into pages, and
 * LoadTextPages and SpoolTextReader read a whole file or pieces fed in, translating escape
 * sequences through a table. TextPageStream hands each page over as its blocks are read and splits
 * very long pages, while PageToRtf and CarriedFormatting turn page text into RTF. The helpers load
 * bytes through a temporary file or feed them in pieces of a chosen size, then flatten the result
 * to one string per page, so every way of reading can be compared with the same pages.
 */
#include "output/TextPages.h"

#include "output/FormattedPages.h"
#include "output/TextPageStream.h"
#include "platform/SpoolDirectory.h"
#include "support/MemoryEscapeTable.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace quillmar::platform;
using namespace quillmar::output;

using namespace std::string_literals;

namespace {

using Pages = std::vector<std::string>;

// Each page is one TTextLine whose Text holds its lines joined by CR LF.
Pages Texts(const TTextLines& lines)
{
    Pages pages;
    for (int i = 0; i < lines.Count(); ++i)
        pages.push_back(lines.Items(i).Text);
    return pages;
}

// Writes the bytes to SP0001.TXT in a fresh temporary folder and loads the file whole.
Pages LoadBytes(const std::string& bytes, const EscapeTableStore& table = NoEscapeTable())
{
    TempDir dir;
    const QString path
        = dir.write("SP0001.TXT", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    TTextLines lines;
    LoadTextPages(QFile::encodeName(path).toStdString(), lines, table);
    return Texts(lines);
}

// Feeds the bytes in slices of piece bytes, the last one possibly shorter; finish then hands over
// whatever the reader still holds.
Pages ReadInPieces(
    const std::string& bytes, std::size_t piece, const EscapeTableStore& table, const DosTextOptions& options)
{
    TTextLines lines;
    SpoolTextReader reader(lines, table, options);
    for (std::size_t pos = 0; pos < bytes.size(); pos += piece)
        reader.add(std::string_view(bytes).substr(pos, piece));
    reader.finish();
    return Texts(lines);
}

} // namespace

TEST(TextLines, AddLineDropsEmptyLinesAtTheTopOfAPage)
{
    TTextLines lines;
    // -1 before any page exists. After the two pages below it is 1, the index of the last page.
    EXPECT_EQ(lines.FCurrent(), -1);
    lines.AddLine("");
    lines.AddLine("");
    lines.AddLine("  ");
    lines.AddLine("");
    lines.AddLine("A");
    lines.NewPage();
    lines.AddLine("");
    // The empty lines before "  " are dropped, but the one after it stays, because the page no
    // longer starts there; a line of spaces counts as text. The page opened by NewPage exists even
    // though its only line was dropped.
    EXPECT_EQ(Texts(lines), (Pages { "  \r\n\r\nA", "" }));
    EXPECT_EQ(lines.FCurrent(), 1);
    EXPECT_THROW(lines.Items(2), std::out_of_range);
    EXPECT_THROW(lines.Items(-1), std::out_of_range);
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(lines.FCurrent(), -1);
}

TEST(TextPages, LineEndsAndFormFeedsMakeLinesAndPages)
{
    // For example, a leading form feed gives an empty first page, and two form feeds in a row give
    // an empty page between. Blank lines at the top of a page go, while blank lines inside it
    // stay. A lone CR and a NUL byte are dropped, quotes become {DOUBLEQUOTE}, and a line holding
    // {/FF} breaks the page. A file of only blank lines, tabs and form feeds gives no pages.
    const std::vector<std::pair<std::string, Pages>> cases = {
        { "AB\r\nCD\fEF\r\n\f", { "AB\r\nCD", "EF" } },
        { "", {} },
        { "\r\n \r\n\f\r\n\t\f\f", {} },
        { "\r\n\r\nAB", { "AB" } },
        { "A\r\n\r\nB", { "A\r\n\r\nB" } },
        { "A\nB\rC", { "A\r\nBC" } },
        { "A\n\nB\n", { "A\r\n\r\nB" } },
        { "\fA", { "", "A" } },
        { "A\r\n\f\fB", { "A\r\n", "", "B" } },
        { "A\fB\r\n", { "A", "B" } },
        { "  A  \r\n", { "  A  " } },
        { "say \"hi\"", { "say {DOUBLEQUOTE}hi{DOUBLEQUOTE}" } },
        { "A\r\n{/FF}\r\nB", { "A", "B" } },
        { std::string("A\0B", 3), { "AB" } },
    };
    for (const auto& [bytes, pages] : cases)
        EXPECT_EQ(LoadBytes(bytes), pages) << bytes;
}

TEST(TextPages, EscapeSequencesAreTranslatedThroughTheTable)
{
    MemoryEscapeTable table;
    // The table turns the bold on and off sequences and the underline sequence into <$RTF>
    // markers.
    EXPECT_EQ(LoadBytes("\x1b(s3BBold\x1b(s0B plain\r\n\x1b&d0Dline", table.store()),
        (Pages { "<$RTF>b Bold<$RTF>b0  plain\r\n<$RTF>u line" }));
}

TEST(TextPages, PagesDoNotDependOnWhereBlocksEnd)
{
    // Long lines, escape sequences, CR LF pairs, form feeds followed by blank lines, and
    // binary data that holds line ends, cut at every kind of place.
    auto spool = [](const std::string& sequences) {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            // Lines grow from 500 bytes by 37 at a time, so they end at varied offsets and cross
            // piece and block boundaries.
            text += std::string(static_cast<std::size_t>(500 + i * 37), static_cast<char>('a' + i % 26));
            text += sequences;
            // Every third line ends with a form feed followed by blank lines. Every fifth adds an
            // escape with high bytes and a lone LF.
            text += i % 3 == 0 ? "\f\r\n\r\n" : "\r\n";
            text += i % 5 == 0 ? "\x1b\xc9\xcd\xbb\n" : "\r";
        }
        return text;
    };
    const std::vector<std::pair<Emulation, std::string>> texts = {
        { Emulation::Pcl,
            spool(
                "\x1b(s3B bold \x1b(s0B\x1b&l6D\x1b(s0p12h0s3b4099T plain\x1b&d@ \x1b(10U\x1b*b4W\r\n\f\"") },
        { Emulation::EscP,
            spool("\x1b"
                  "E bold \x1b"
                  "F\x1b-1 under\x1b-0\x0f\x1bt\x01\x1b*\x00\x04\x00\r\n\f\""s) },
        { Emulation::Text, spool("\x1b(s3B bold \x1b(s0B\x07") },
    };
    for (const auto& [emulation, text] : texts) {
        DosTextOptions options;
        options.emulation = emulation;
        options.codePage = 850;
        MemoryEscapeTable table;
        // Read as a single piece, the text gives the pages the other piece sizes are compared
        // with.
        const Pages whole = ReadInPieces(text, text.size(), table.store(), options);
        EXPECT_GT(whole.size(), 10u) << static_cast<int>(emulation);
        // Piece sizes from one byte up to TextBlockSize cut escape sequences, CR LF pairs and form
        // feeds at every offset.
        for (std::size_t piece : { std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7),
                 std::size_t(64), std::size_t(1000), TextBlockSize })
            EXPECT_EQ(ReadInPieces(text, piece, table.store(), options), whole) << piece;
    }

    // The escape-code table is still read once for every block of the file.
    MemoryEscapeTable table;
    std::string lines;
    // Just over one block, so the file takes two blocks and the table is read twice.
    while (lines.size() < TextBlockSize + 10)
        lines += "xxxxxxxx\r\n";
    LoadBytes(lines, table.store());
    EXPECT_EQ(table.reads, 2);
}

TEST(TextPages, AFormFeedAtTheEndOfABlockStillStartsAPage)
{
    // first is TextBlockSize - 3 bytes and three spaces fill the block, so the first block ends
    // just before B, with the form feed and its blank lines near its end. The second page keeps
    // those three spaces.
    const std::string first = std::string(TextBlockSize - 10, 'x') + "\r\n\f\r\n\r\n";
    const std::string bytes = first + std::string(TextBlockSize - first.size(), ' ') + "B\r\n";
    EXPECT_EQ(LoadBytes(bytes),
        (Pages { std::string(TextBlockSize - 10, 'x') + "\r\n",
            std::string(TextBlockSize - first.size(), ' ') + "B" }));
}

TEST(TextPages, AFileThatCannotBeOpenedFails)
{
    TempDir dir;
    TTextLines lines;
    // A missing file and a folder opened as a file both raise SpoolReadError.
    EXPECT_THROW(LoadTextPages(QFile::encodeName(dir.file("missing")).toStdString(), lines, NoEscapeTable()),
        SpoolReadError);
    EXPECT_THROW(
        LoadTextPages(QFile::encodeName(dir.path()).toStdString(), lines, NoEscapeTable()), SpoolReadError);
}

TEST(TextPages, PageToRtfEscapesTheTextAndTurnsMarkersIntoControlWords)
{
    // Backslashes and braces are escaped and tabs become \tab. Quote markers turn back into quotes
    // and <$RTF> markers become control words. Each CR LF becomes \par followed by CR LF, while a
    // lone LF and other bytes such as ESC or high bytes pass through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "C:\\DOS\\{X}", "C:\\\\DOS\\\\\\{X\\}" },
        { "a\tb", "a\\tab b" },
        { "{DOUBLEQUOTE}q{DOUBLEQUOTE}", "\"q\"" },
        { "<$RTF>b bold<$RTF>b0 ", "\\b bold\\b0 " },
        { "A\r\n\r\nB\nC", "A\\par\r\n\\par\r\nB\nC" },
        { "\x1b\xe9", "\x1b\xe9" },
    };
    for (const auto& [text, rtf] : cases)
        EXPECT_EQ(PageToRtf(TTextLine { text }), rtf) << text;
}

TEST(TextPages, DefaultSettingsKeepTheTableTranslationAndMendOnlyTheFaults)
{
    MemoryEscapeTable table;
    // As always: the table's sequences, tabs and quotes; and, mended: a lone LF ends a line,
    // a line across the block boundary stays whole, and an unknown sequence is dropped.
    const std::string crossing = std::string(TextBlockSize - 3, 'x') + "yyyyyy";
    const std::string bytes
        = "\x1b(s3BTotal\x1b(s0B\t\"42\"\r\nnext\nline\x1b*c10A\x1b&l1X\r\n" + crossing + "\r\n";
    // There is no form feed, so everything lands on one page. The tab becomes the <$RTF>tab marker
    // and the quotes become {DOUBLEQUOTE}.
    EXPECT_EQ(LoadBytes(bytes, table.store()),
        (Pages {
            "<$RTF>b Total<$RTF>b0 <$RTF>tab {DOUBLEQUOTE}42{DOUBLEQUOTE}\r\nnext\r\nline\r\n" + crossing }));
}

TEST(TextPageStream, HandsOverTheWholeTextsPagesEachAsSoonAsItIsRead)
{
    // Every seventh page break is followed by blank lines. Each page holds 60 lines that start
    // with the page number, so the pages can be told apart.
    std::string many; // pages of 60 lines, some 40 blocks in all
    for (int page = 0; page < 180; ++page) {
        many += page % 7 == 0 ? "\f\r\n\r\n" : "\f";
        for (int line = 0; line < 60; ++line)
            many += std::to_string(page) + " " + std::string(50, 'x') + "\r\n";
    }
    const std::vector<std::pair<Emulation, std::string>> texts = {
        // job commands behind blank lines, and others after the first text that do not count
        { Emulation::Pcl, "\r\n\f\x1b&l1O\x1b&l2X\r\n" + many + "\x1b&l0O\x1b&l9X" },
        { Emulation::EscP,
            "\x1b"
            "C\x00\x0b"s
                + many },
        { Emulation::Text, many },
        { Emulation::Pcl, "\x1b&l1O\r\n\f" },
        { Emulation::Pcl, "" },
    };
    for (const auto& [emulation, bytes] : texts) {
        DosTextOptions options;
        options.emulation = emulation;
        TempDir dir;
        const QString path = dir.write("SP0001.TXT", QByteArray::fromStdString(bytes));
        TTextLines whole;
        // The file loaded whole gives the pages and job settings the stream has to match.
        LoadTextPages(QFile::encodeName(path).toStdString(), whole, NoEscapeTable(), options);

        // Here the table only counts reads, one per block, which shows when each page arrived.
        MemoryEscapeTable table(",");
        const SpoolFile file = SpoolFile::openPath(path);
        TextPageStream stream(file, table.store(), options);
        EXPECT_EQ(stream.job(), whole.job) << bytes.size();
        Pages pages;
        std::vector<int> blocksRead; // when each page came
        stream.readPages([&](const TTextLine& page) {
            pages.push_back(page.Text);
            blocksRead.push_back(table.reads);
        });
        EXPECT_EQ(pages, Texts(whole)) << bytes.size();
        // In a file of more than ten blocks, the first page arrives by the second block read and
        // the last one only after more than thirty, so pages are not held back until the end.
        if (emulation == Emulation::Pcl && bytes.size() > 10 * TextBlockSize) {
            EXPECT_LE(blocksRead.front(), 2);
            EXPECT_GT(blocksRead.back(), 30);
        }
    }
}

// A page without form feeds, far longer than a piece (a listing broken into printed pages by
// its length alone), is read in pieces, and lays out exactly as the page read whole: the
// same printed pages, with the formatting that was on where a piece ended.
TEST(TextPageStream, ALongPageComesInPiecesThatLayOutAsTheWholePage)
{
    // The italic set before any text has to hold in every later piece, and so does the bold
    // switched on at the 20000th text line.
    std::string text = "\x1b(s1S"; // italic from the start
    for (int i = 0; i < 70000; ++i) {
        if (i == 20000)
            text += "\x1b(s3B"; // bold on, across the first piece's end
        if (i == 65000)
            text += "\x1b(s0B\x1b(s0S";
        text += "Regel " + std::to_string(i) + " " + std::string(20, 'x') + "\r\n";
    }
    // More than twice PieceBytes, so the stream cannot hand the page over whole.
    ASSERT_GT(text.size(), 2 * TextPageStream::PieceBytes);
    TempDir dir;
    const QString path = dir.write("SP0001.TXT", QByteArray::fromStdString(text));

    // What each printed page holds: its runs of glyphs, where and how they are drawn.
    using Run = std::tuple<long, long, const FontFace*, double, bool, bool, std::vector<std::uint16_t>>;
    FontCollection fonts; // one for both, so that a face is the same face
    const auto layOut = [&fonts](const std::function<void(TextPageLayout&)>& feed) {
        std::vector<std::vector<Run>> printed;
        TextPageLayout layout(
            QStringLiteral("Courier New"), 10, PageGeometry(), fonts, [&](const LaidOutPage& page) {
                std::vector<Run> runs;
                for (const PlacedText& t : page.texts)
                    runs.emplace_back(std::lround(t.x * 100), std::lround(t.y * 100), t.face, t.size,
                        t.syntheticBold, t.syntheticItalic,
                        std::vector<std::uint16_t>(page.glyphs.begin() + static_cast<std::ptrdiff_t>(t.first),
                            page.glyphs.begin() + static_cast<std::ptrdiff_t>(t.first + t.count)));
                printed.push_back(std::move(runs));
            });
        feed(layout);
        layout.finish();
        return printed;
    };

    // The text holds no form feed, so loaded whole it is a single page.
    TTextLines whole;
    LoadTextPages(QFile::encodeName(path).toStdString(), whole, NoEscapeTable());
    ASSERT_EQ(whole.Count(), 1);
    const auto expected = layOut([&](TextPageLayout& layout) { layout.addPage(whole.Items(0)); });

    std::vector<std::size_t> pieces;
    const SpoolFile file = SpoolFile::openPath(path);
    TextPageStream stream(file, NoEscapeTable());
    const auto streamed = layOut([&](TextPageLayout& layout) {
        stream.readPages([&](const TTextLine& page) {
            pieces.push_back(page.Text.size());
            layout.addPage(page);
        });
    });
    // Each piece may run past PieceBytes by at most two blocks.
    EXPECT_GE(pieces.size(), 2u);
    EXPECT_LE(
        *std::max_element(pieces.begin(), pieces.end()), TextPageStream::PieceBytes + 2 * TextBlockSize);
    ASSERT_EQ(streamed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(streamed[i] == expected[i]) << "printed page " << i;
}

TEST(TextPageStream, CarriesTheLastFormattingOfEachKindAndNothingThatPrints)
{
    // Only the last setting of each kind is kept, ordered by where that last setting appears:
    // fs20, then ul, then the final b, then sl-240. u8364?, tab and par print something and are
    // dropped.
    EXPECT_EQ(CarriedFormatting("<$RTF>b x<$RTF>fs20 y<$RTF>b0 <$RTF>u8364?<$RTF>tab <$RTF>ul z<$RTF>b "
                                "<$RTF>sl-240 <$RTF>par "),
        "<$RTF>fs20 <$RTF>ul <$RTF>b <$RTF>sl-240 ");
    EXPECT_EQ(CarriedFormatting("plain text"), "");
}
