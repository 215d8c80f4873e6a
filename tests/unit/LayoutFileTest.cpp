/*
 * Tests the layout text format. FormatLayout and ParseLayout must carry every property through
 * unchanged, and saving then loading must also record the file's folder. A hand-written file may
 * use comments, blank lines, defaults and Windows line ends. Writing a parsed and edited layout
 * keeps its comments and untouched lines and rewrites only what the edit changed. Each malformed
 * input must throw a LayoutError whose message names the problem.
 */
#include "reportjobs/LayoutFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmar::reportjobs;

namespace {

// A layout that uses every kind of item and every property with a value other than the
// default, so a property the format drops or misreads shows up.
ReportLayout everyKindOfItem()
{
    ReportLayout layout;
    // Quotes in the paper name and a backslash in the printer name exercise the escaping of quoted
    // values.
    layout.page.paper = QStringLiteral("Eigen \"formaat\"");
    // Fractional sizes and margins check that numbers keep their decimals in text.
    layout.page.size = QSizeF(200.5, 250.25);
    layout.page.landscape = true;
    layout.page.margins = QMarginsF(1, 2, 3, 4.125);
    layout.page.printer = QStringLiteral("Kantoor\\Laser 2");
    // n counts items across all bands, so each item differs from the others in position, band
    // height and the font flag taken from n % 2.
    int n = 0;
    for (BandKind band : AllBandKinds) {
        layout.band(band).height = 10 + n;
        for (ItemKind kind : AllItemKinds) {
            LayoutItem item;
            item.kind = kind;
            // For n = 0 the left edge is -1.5, so a sign and a fraction must both survive.
            item.rect = QRectF(-1.5 + n, 2, 30.125, 4);
            // Each kind gets only the property it takes, since the parser rejects a key that does
            // not belong to a kind (see the field and size cases of the refusal test). The text
            // holds a newline, a tab, quotes, a backslash and a non-ASCII character.
            if (kind == ItemKind::MasterField || kind == ItemKind::DetailField)
                item.field = QStringLiteral("Veld é%1").arg(n);
            else if (kind == ItemKind::Image)
                item.image = QStringLiteral("logo's/a b.png");
            else if (kind != ItemKind::Line && kind != ItemKind::Box)
                item.text = QStringLiteral("Regel 1\nRegel\t\"2\" \\ €");
            // Lines and boxes get a pen width, text-bearing kinds get a font and alignment, and
            // images get neither.
            if (kind == ItemKind::Line || kind == ItemKind::Box) {
                item.penWidth = 0.75;
            } else if (kind != ItemKind::Image) {
                item.font = ItemFont { QStringLiteral("Liberation Serif"), 11.5, true, n % 2 == 0, true };
                item.align = HorizontalAlignment::Right;
                item.valign = VerticalAlignment::Bottom;
                item.wordWrap = true;
            }
            layout.band(band).items.push_back(item);
            ++n;
        }
    }
    return layout;
}

TEST(LayoutFile, EveryPropertySurvivesWritingAndReading)
{
    const ReportLayout layout = everyKindOfItem();
    const QByteArray text = FormatLayout(layout);
    const ReportLayout read = ParseLayout(text);
    EXPECT_TRUE(read == layout) << text.toStdString();
    // Formatting the parsed layout must give the same bytes, so the format is stable as well as
    // lossless.
    EXPECT_EQ(FormatLayout(read), text);
}

TEST(LayoutFile, SavedFileLoadsWithItsFolderForImages)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("factuur.qrl"));
    // Two separate calls of everyKindOfItem build equal layouts, so the loaded one can be compared
    // with a fresh copy.
    SaveLayoutFile(everyKindOfItem(), path);
    const ReportLayout loaded = LoadLayoutFile(path);
    EXPECT_TRUE(loaded == everyKindOfItem());
    // The loaded layout's folder is the directory the file was read from.
    EXPECT_EQ(loaded.folder, dir.path());
    // A missing file throws instead of giving an empty layout.
    EXPECT_THROW(LoadLayoutFile(dir.file(QStringLiteral("missing.qrl"))), LayoutError);
    // A job whose layout name is empty names the program's folder itself.
    EXPECT_THROW(LoadLayoutFile(dir.path() + u'/'), LayoutError);
}

TEST(LayoutFile, HandWrittenFileWithCommentsDefaultsAndWindowsLineEnds)
{
    // A comment, a blank line and indentation come before the version line, and the item sets only
    // field, x and width, so everything else must take its default.
    const ReportLayout layout = ParseLayout("# factuur\r\n\r\n  QuillmarLayout 1\r\nband detail height=5\r\n"
                                            "  item detailfield field=BEDRAG x=1 width=20\r\n");
    // Without a page line the paper is A4, and a band not listed has height 0.
    EXPECT_EQ(layout.page.paper, QStringLiteral("A4"));
    EXPECT_EQ(layout.band(BandKind::PageHeader).height, 0);
    ASSERT_EQ(layout.band(BandKind::Detail).items.size(), 1u);
    const LayoutItem& item = layout.band(BandKind::Detail).items[0];
    EXPECT_EQ(item.field, QStringLiteral("BEDRAG"));
    // Unset y and height stay 0, giving the rect (1, 0, 20, 0).
    EXPECT_EQ(item.rect, QRectF(1, 0, 20, 0));
    EXPECT_EQ(item.font, ItemFont {});
}

// A hand-kept layout: comments above the version, between the bands and above an item, blank
// lines, and indentation of its own.
const QByteArray KeptFile
    = "# Factuur van de bakkerij\n"
      "# (regels met # zijn commentaar)\n"
      "\n"
      "QuillmarLayout 1\n"
      "page paper=\"A4\" width=210 height=297 orientation=portrait margins=15,15,15,15 "
      "printer=\"\"\n"
      "\n"
      "# Kop van elke pagina\n"
      "band pageheader height=40\n"
      "    # de klant rechtsboven\n"
      "    item masterfield x=110 y=0 width=70 height=7 field=\"KLANT\" font=\"Arial\" "
      "size=11 style=regular align=right valign=top wrap=no\n"
      "    item line x=0 y=38 width=180 height=1 pen=0.4\n"
      "\n"
      "band detail height=7\n"
      "  item detailfield x=0 y=1 width=120 height=6 field=\"OMSCHRIJVING\" font=\"Arial\" "
      "size=10 style=regular align=left valign=top wrap=no\n"
      "# einde\n";

// Fails the test when from is absent; otherwise a typo would leave the text unchanged and the case
// would compare KeptFile with itself.
QByteArray replaced(QByteArray text, const char* from, const char* to)
{
    EXPECT_TRUE(text.contains(from)) << from;
    return text.replace(from, to);
}

TEST(LayoutFile, SavingKeepsCommentsBlankLinesAndUnchangedLines)
{
    // The comment and the item below it, which move and are deleted as one unit in the cases
    // below.
    const QByteArray klant = "    # de klant rechtsboven\n    item masterfield x=110 y=0 width=70 height=7 "
                             "field=\"KLANT\" font=\"Arial\" size=11 style=regular align=right valign=top "
                             "wrap=no\n";
    const QByteArray newLine = "  item line x=0 y=0 width=60 height=1 pen=0.3\n";
    struct Case
    {
        const char* name;
        std::function<void(ReportLayout&)> edit;
        QByteArray expected;
    };
    // Returns a reference so that edits reach the layout itself.
    const auto header = [](ReportLayout & l) -> auto&
    {
        return l.band(BandKind::PageHeader).items;
    };
    const auto detail = [](ReportLayout & l) -> auto&
    {
        return l.band(BandKind::Detail).items;
    };
    LayoutItem line;
    line.kind = ItemKind::Line;
    line.rect = QRectF(0, 0, 60, 1);
    // Only the changed value is rewritten; the rest of the line, its indentation and neighbouring
    // comments stay. A new item takes the detail band's two-space indentation and goes before the
    // closing comment. A new title band goes right after the page-header band's last item.
    const Case cases[] = {
        { "unchanged", [](ReportLayout&) {}, KeptFile },
        { "item moved", [&](ReportLayout& l) { header(l)[0].rect.moveLeft(100); },
            replaced(KeptFile, "masterfield x=110", "masterfield x=100") },
        { "band higher", [](ReportLayout& l) { l.band(BandKind::Detail).height = 9.5; },
            replaced(KeptFile, "band detail height=7", "band detail height=9.5") },
        { "page", [](ReportLayout& l) { l.page.printer = QStringLiteral("Laser"); },
            replaced(KeptFile, "printer=\"\"", "printer=\"Laser\"") },
        // The comment stays: it may say more than the item it stood above.
        { "item deleted", [&](ReportLayout& l) { header(l).erase(header(l).begin()); },
            replaced(KeptFile, klant, "    # de klant rechtsboven\n") },
        { "item added", [&](ReportLayout& l) { detail(l).push_back(line); },
            replaced(KeptFile, "# einde\n", newLine + "# einde\n") },
        { "item to another band, with its comment",
            [&](ReportLayout& l) {
                // The item is appended to detail before it is erased from the header, and its
                // comment travels with it to the end of the detail band.
                detail(l).push_back(header(l)[0]);
                header(l).erase(header(l).begin());
            },
            replaced(replaced(KeptFile, klant, ""), "# einde\n", klant + "# einde\n") },
        { "band added", [](ReportLayout& l) { l.band(BandKind::Title).height = 10; },
            replaced(KeptFile, "pen=0.4\n", "pen=0.4\nband title height=10\n") },
    };
    for (const Case& c : cases) {
        // Each case parses KeptFile afresh, so one case's edit cannot leak into the next.
        ReportLayout layout = ParseLayout(KeptFile);
        c.edit(layout);
        const QByteArray written = FormatLayout(layout);
        EXPECT_EQ(written.toStdString(), c.expected.toStdString()) << c.name;
        // The written text must also read back to the edited layout.
        EXPECT_TRUE(ParseLayout(written) == layout) << c.name;
    }

    // Windows line ends stay too, also on a line written anew.
    QByteArray windows = KeptFile;
    // Every LF becomes CR LF, including the one after the closing comment.
    windows.replace("\n", "\r\n");
    ReportLayout layout = ParseLayout(windows);
    EXPECT_EQ(FormatLayout(layout), windows);
    layout.band(BandKind::Detail).height = 8;
    // The rewritten band line also ends in CR LF.
    EXPECT_EQ(FormatLayout(layout), replaced(windows, "band detail height=7", "band detail height=8"));
}

TEST(LayoutFile, RefusesWhatItDoesNotUnderstand)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "", "geen Quillmar-layout" },
        { "{RBUILDER:x}\n", "geen Quillmar-layout" },
        { "QuillmarLayout 2\n", "nieuwer" },
        { "QuillmarLayout one\n", "ongeldige layoutversie" },
        { "QuillmarLayout 1\npage colour=red\n", "Regel 2: onbekende sleutel colour" },
        { "QuillmarLayout 1\npage\npage\n", "tweede page-regel" },
        { "QuillmarLayout 1\npage width=5\n", "width=5" },
        { "QuillmarLayout 1\npage width=nan\n", "width=nan" },
        { "QuillmarLayout 1\npage margins=1,2,3\n", "vier getallen" },
        { "QuillmarLayout 1\npage width=100 margins=50,0,50,0\n", "marges" },
        { "QuillmarLayout 1\nitem text\n", "buiten een band" },
        { "QuillmarLayout 1\nband detail\nband detail\n", "twee keer" },
        { "QuillmarLayout 1\nband footer\n", "onbekende band" },
        { "QuillmarLayout 1\nband detail\nitem chart\n", "onbekend soort item" },
        { "QuillmarLayout 1\nband detail\nitem text width=-1\n", "width=-1" },
        { "QuillmarLayout 1\nband detail\nitem text text=\"open\n", "aanhalingsteken" },
        { "QuillmarLayout 1\nband detail\nitem text text=\"a\\q\"\n", "escapeteken" },
        { "QuillmarLayout 1\nband detail\nitem text text=\"a\"b\n", "direct na" },
        { "QuillmarLayout 1\nband detail\nitem text x=1 x=2\n", "twee keer" },
        { "QuillmarLayout 1\nband detail\nitem text style=bold,shiny\n", "stijl shiny" },
        { "QuillmarLayout 1\nband detail\nitem text align=justify\n", "align=justify" },
        { "QuillmarLayout 1\nband detail\nitem text x=1 stray\n", "los woord" },
        { "QuillmarLayout 1\nband detail\nitem text field=KLANT\n", "sleutel field voor item text" },
        { "QuillmarLayout 1\nband detail\nitem line size=3\n", "sleutel size voor item line" },
    };
    // Acceptance counts as a failure, and an exception of any other type escapes the loop and
    // fails the test.
    for (const Case& c : cases) {
        try {
            ParseLayout(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.text << " -> " << e.what();
        }
    }
}

} // namespace
