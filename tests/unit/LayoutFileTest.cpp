#include "reportjobs/LayoutFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A layout that uses every kind of item and every property with a value other than the
// default, so a property the format drops or misreads shows up.
ReportLayout everyKindOfItem()
{
    ReportLayout layout;
    layout.page.paper = QStringLiteral("Eigen \"formaat\"");
    layout.page.size = QSizeF(200.5, 250.25);
    layout.page.landscape = true;
    layout.page.margins = QMarginsF(1, 2, 3, 4.125);
    layout.page.printer = QStringLiteral("Kantoor\\Laser 2");
    int n = 0;
    for (BandKind band : AllBandKinds) {
        layout.band(band).height = 10 + n;
        for (ItemKind kind : AllItemKinds) {
            LayoutItem item;
            item.kind = kind;
            item.rect = QRectF(-1.5 + n, 2, 30.125, 4);
            if (kind == ItemKind::MasterField || kind == ItemKind::DetailField)
                item.field = QStringLiteral("Veld é%1").arg(n);
            else if (kind == ItemKind::Image)
                item.image = QStringLiteral("logo's/a b.png");
            else if (kind != ItemKind::Line && kind != ItemKind::Box)
                item.text = QStringLiteral("Regel 1\nRegel\t\"2\" \\ €");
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
    EXPECT_EQ(FormatLayout(read), text);
}

TEST(LayoutFile, SavedFileLoadsWithItsFolderForImages)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("factuur.qrl"));
    SaveLayoutFile(everyKindOfItem(), path);
    const ReportLayout loaded = LoadLayoutFile(path);
    EXPECT_TRUE(loaded == everyKindOfItem());
    EXPECT_EQ(loaded.folder, dir.path());
    EXPECT_THROW(LoadLayoutFile(dir.file(QStringLiteral("missing.qrl"))), LayoutError);
    // A job whose layout name is empty names the program's folder itself.
    EXPECT_THROW(LoadLayoutFile(dir.path() + u'/'), LayoutError);
}

TEST(LayoutFile, HandWrittenFileWithCommentsDefaultsAndWindowsLineEnds)
{
    const ReportLayout layout = ParseLayout("# factuur\r\n\r\n  QuillmarLayout 1\r\nband detail height=5\r\n"
                                            "  item detailfield field=BEDRAG x=1 width=20\r\n");
    EXPECT_EQ(layout.page.paper, QStringLiteral("A4"));
    EXPECT_EQ(layout.band(BandKind::PageHeader).height, 0);
    ASSERT_EQ(layout.band(BandKind::Detail).items.size(), 1u);
    const LayoutItem& item = layout.band(BandKind::Detail).items[0];
    EXPECT_EQ(item.field, QStringLiteral("BEDRAG"));
    EXPECT_EQ(item.rect, QRectF(1, 0, 20, 0));
    EXPECT_EQ(item.font, ItemFont {});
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
