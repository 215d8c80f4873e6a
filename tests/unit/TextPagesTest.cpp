#include "output/TextPages.h"

#include "support/MemoryEscapeTable.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Pages = std::vector<std::string>;

Pages Texts(const TTextLines& lines)
{
    Pages pages;
    for (int i = 0; i < lines.Count(); ++i)
        pages.push_back(lines.Items(i).Text);
    return pages;
}

Pages LoadBytes(const std::string& bytes, const EscapeTableStore& table = NoEscapeTable())
{
    TempDir dir;
    const QString path
        = dir.write("SP0001.TXT", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    TTextLines lines;
    LoadTextPages(QFile::encodeName(path).toStdString(), lines, table);
    return Texts(lines);
}

} // namespace

TEST(TextLines, AddLineDropsEmptyLinesAtTheTopOfAPage)
{
    TTextLines lines;
    EXPECT_EQ(lines.FCurrent(), -1);
    lines.AddLine("");
    lines.AddLine("");
    lines.AddLine("  ");
    lines.AddLine("");
    lines.AddLine("A");
    lines.NewPage();
    lines.AddLine("");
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
    const std::vector<std::pair<std::string, Pages>> cases = {
        { "AB\r\nCD\fEF\r\n\f", { "AB\r\nCD", "EF" } },
        { "", {} },
        { "\r\n \r\n\f\r\n\t\f\f", {} },
        { "\r\n\r\nAB", { "AB" } },
        { "A\r\n\r\nB", { "A\r\n\r\nB" } },
        { "A\nB\rC", { "A\nBC" } },
        { "\fA", { "", "A" } },
        { "A\r\n\f\fB", { "A\r\n", "", "B" } },
        { "A\fB\r\n", { "A", "B" } },
        { "  A  \r\n", { "  A  " } },
        { "say \"hi\"", { "say {DOUBLEQUOTE}hi{DOUBLEQUOTE}" } },
        { "A\r\n{/FF}\r\nB", { "A", "B" } },
        { std::string("A\0B", 3), { std::string("A\0B", 3) } },
    };
    for (const auto& [bytes, pages] : cases)
        EXPECT_EQ(LoadBytes(bytes), pages) << bytes;
}

TEST(TextPages, EscapeSequencesAreTranslatedThroughTheTable)
{
    MemoryEscapeTable table;
    EXPECT_EQ(LoadBytes("\x1b(s3BBold\x1b(s0B plain\r\n\x1b&d0Dline", table.store()),
        (Pages { "<$RTF>b Bold<$RTF>b0  plain\r\n<$RTF>u line" }));
}

TEST(TextPages, EveryBlockIsCutOnItsOwnAndReadsTheTableAnew)
{
    // A line across the block boundary becomes two lines.
    std::string bytes(TextBlockSize - 2, 'x');
    bytes += "ABCD\r\nE";
    MemoryEscapeTable table;
    EXPECT_EQ(
        LoadBytes(bytes, table.store()), (Pages { std::string(TextBlockSize - 2, 'x') + "AB\r\nCD\r\nE" }));
    EXPECT_EQ(table.reads, 2);

    // A CR at the end of a block and its LF at the start of the next still end the line,
    // and the LF stays at the start of the next line.
    bytes = std::string(TextBlockSize - 1, 'x') + "\r\nB";
    EXPECT_EQ(LoadBytes(bytes), (Pages { std::string(TextBlockSize - 1, 'x') + "\r\n\nB" }));

    // A form feed followed only by blank lines up to the end of its block starts no page.
    bytes = std::string(TextBlockSize - 5, 'x') + "\f\r\n\r\nB";
    EXPECT_EQ(LoadBytes(bytes), (Pages { std::string(TextBlockSize - 5, 'x') + "\r\nB" }));

    // An escape sequence cut by the boundary stays untranslated.
    bytes = std::string(TextBlockSize - 2, 'x') + "\x1b(s3B";
    EXPECT_EQ(
        LoadBytes(bytes, table.store()), (Pages { std::string(TextBlockSize - 2, 'x') + "\x1b(\r\ns3B" }));
}

TEST(TextPages, AFileThatCannotBeOpenedFails)
{
    TempDir dir;
    TTextLines lines;
    EXPECT_THROW(LoadTextPages(QFile::encodeName(dir.file("missing")).toStdString(), lines, NoEscapeTable()),
        SpoolReadError);
    EXPECT_THROW(
        LoadTextPages(QFile::encodeName(dir.path()).toStdString(), lines, NoEscapeTable()), SpoolReadError);
}

TEST(TextPages, PageToRtfEscapesTheTextAndTurnsMarkersIntoControlWords)
{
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
