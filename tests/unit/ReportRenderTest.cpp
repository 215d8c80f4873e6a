/*
 * Tests the report engine at two levels. PlanPages places a layout's bands on pages for a given
 * number of detail records. RenderReportPdf draws such a report as a PDF, which PdfPageTexts and
 * PdfInfo read back. describe flattens each planned page into one string, so a whole plan compares
 * in a single EXPECT_EQ. InvoiceValues supplies master and detail field values, and invoiceLayout
 * puts fixed text, fields, page numbers, a date and a rule into every band.
 */
#include "reportjobs/PagePlan.h"
#include "reportjobs/ReportPdf.h"
#include "support/PdfText.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace quillmar::reportjobs;

namespace {

// "H0@10 T0@20 D1@35 F1@80": band, current detail record and top (mm) of every band of a page.
std::string describe(const PlannedPage& page)
{
    std::string text;
    for (const PlacedBand& band : page.bands) {
        // The string is indexed by the band kind's integer value, so its letters must follow the
        // order of BandKind's enumerators.
        const char* letters = "HTDSF";
        if (!text.empty())
            text += ' ';
        text += letters[static_cast<int>(band.kind)];
        // QString::number drops a zero fraction, so a top of 10.0 prints as "10".
        text += std::to_string(band.record) + "@" + QString::number(band.top).toStdString();
    }
    return text;
}

std::vector<std::string> plan(const ReportLayout& layout, int records)
{
    std::vector<std::string> pages;
    for (const PlannedPage& page : PlanPages(layout, records))
        pages.push_back(describe(page));
    return pages;
}

// The usable height runs from 10 to 90 mm: the header takes 10–20, the footer is placed at 80, and
// the title, detail and summary bands share the 60 mm between them.
ReportLayout smallPage(double title, double detail, double summary)
{
    ReportLayout layout;
    layout.page.size = QSizeF(100, 100);
    layout.page.margins = QMarginsF(10, 10, 10, 10);
    layout.band(BandKind::PageHeader).height = 10;
    layout.band(BandKind::Title).height = title;
    layout.band(BandKind::Detail).height = detail;
    layout.band(BandKind::Summary).height = summary;
    layout.band(BandKind::PageFooter).height = 10;
    return layout;
}

TEST(PagePlan, BandsBreakOverPagesWithHeaderAndFooterOnEach)
{
    using Pages = std::vector<std::string>;
    // Trace: page 1 holds T 20–35 and D0 35–60, and D1 would end at 85 > 80, so it moves on; page
    // 2 holds D1 20–45 and D2 45–70, and the 30 mm summary would end at 100, so it gets page 3.
    EXPECT_EQ(plan(smallPage(15, 25, 30), 3),
        (Pages { "H0@10 T0@20 D0@35 F0@80", "H1@10 D1@20 D2@45 F2@80", "H2@10 S2@20 F2@80" }));
    // Exactly full pages break only for the next band.
    EXPECT_EQ(plan(smallPage(0, 20, 0), 4), (Pages { "H0@10 D0@20 D1@40 D2@60 F2@80", "H3@10 D3@20 F3@80" }));
    // With no records every band carries record -1, and the title (20–35) and summary (35–65) fit
    // on one page.
    EXPECT_EQ(plan(smallPage(15, 25, 30), 0), (Pages { "H-1@10 T-1@20 S-1@35 F-1@80" }));
    // A band taller than the page is placed once per page and cut off, never dropped.
    EXPECT_EQ(plan(smallPage(0, 70, 0), 2), (Pages { "H0@10 D0@20 F0@80", "H1@10 D1@20 F1@80" }));
    // Set to landscape, a 100 x 140 page plans exactly like the 100 x 100 one, so the shorter side
    // is the height used.
    ReportLayout landscape = smallPage(0, 20, 0);
    landscape.page.size = QSizeF(100, 140);
    landscape.page.landscape = true;
    EXPECT_EQ(plan(landscape, 4), (Pages { "H0@10 D0@20 D1@40 D2@60 F2@80", "H3@10 D3@20 F3@80" }));
}

// A master record and numbered detail records.
class InvoiceValues : public ReportValues
{
public:
    explicit InvoiceValues(int lines)
        : m_lines(lines)
    { }
    QString masterValue(const QString& field) const override
    {
        // The layout asks for "KLANT", which still matches because the comparison ignores case.
        return field.compare(QStringLiteral("klant"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("Voorbeeld BV")
            : QString();
    }
    int detailCount() const override { return m_lines; }
    QString detailValue(int record, const QString& field) const override
    {
        if (field.compare(QStringLiteral("omschrijving"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Artikel %1").arg(record + 1);
        return {};
    }

private:
    int m_lines;
};

LayoutItem textItem(ItemKind kind, QRectF rect, const QString& textOrField)
{
    LayoutItem item;
    item.kind = kind;
    item.rect = rect;
    (kind == ItemKind::MasterField || kind == ItemKind::DetailField ? item.field : item.text) = textOrField;
    return item;
}

// The page size is left at its default, which the A4 check in the render test relies on.
ReportLayout invoiceLayout()
{
    ReportLayout layout;
    layout.page.margins = QMarginsF(10, 10, 10, 10);
    auto& header = layout.band(BandKind::PageHeader);
    header.height = 20;
    header.items = { textItem(ItemKind::Text, { 0, 0, 80, 10 }, QStringLiteral("FACTUUR")),
        textItem(ItemKind::MasterField, { 100, 0, 80, 10 }, QStringLiteral("KLANT")),
        textItem(ItemKind::PageNumber, { 100, 10, 80, 8 }, QStringLiteral("Pagina {page} van {pages}")) };
    header.items.back().align = HorizontalAlignment::Right;
    layout.band(BandKind::Title)
        = { 10, { textItem(ItemKind::Text, { 0, 0, 100, 8 }, QStringLiteral("Eerste blad")) } };
    layout.band(BandKind::Detail) = { 10,
        { textItem(ItemKind::DetailField, { 0, 0, 100, 8 }, QStringLiteral("Omschrijving")),
            textItem(ItemKind::Line, { 0, 9, 190, 0.5 }, {}) } };
    layout.band(BandKind::Summary)
        = { 10, { textItem(ItemKind::Text, { 0, 0, 100, 8 }, QStringLiteral("Totaal")) } };
    layout.band(BandKind::PageFooter) = { 10,
        { textItem(ItemKind::DetailField, { 0, 0, 100, 8 }, QStringLiteral("omschrijving")),
            textItem(ItemKind::Date, { 100, 0, 80, 8 }, QStringLiteral("d MMMM yyyy")) } };
    return layout;
}

// Continuing the count above: the 10 mm title plus 23 records of 10 mm makes 240 mm, and a 24th
// would end at 250 mm. Page 2 then needs 17 records plus the summary, 180 mm, so the report ends
// there.
TEST(ReportPdf, DetailRecordsBreakOverPagesUnderRepeatedHeaders)
{
    // 297 - 20 margins - 20 header - 10 footer = 247 mm: the title and 23 records fill page 1.
    const QByteArray pdf = RenderReportPdf(
        invoiceLayout(), InvoiceValues(40), QStringLiteral("Quillmar manager spooler 3"), QDate(2006, 2, 1));
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2) << pages.join(u'\f').toStdString();
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("FACTUUR")));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Voorbeeld BV")));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Pagina %1 van 2").arg(p + 1)));
        // The month name depends on the locale, so Dutch and English are both accepted.
        EXPECT_TRUE(pages[p].contains(QStringLiteral("1 februari 2006"))
            || pages[p].contains(QStringLiteral("1 February 2006")));
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Eerste blad")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Eerste blad")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Artikel 23\n")));
    // Record 24 being absent from page 1 pins the break to just after the 23rd record.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Artikel 24")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Artikel 24")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Artikel 40")));
    // The summary band is placed only after the last record, so only the last page has it.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Totaal")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Totaal")));
    // The title argument ends up as the PDF's Title entry.
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Quillmar manager spooler 3"));
    EXPECT_TRUE(PdfInfo(pdf, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));
}

TEST(ReportPdf, LandscapePagesAreWiderThanTall)
{
    ReportLayout layout = invoiceLayout();
    layout.page.landscape = true;
    const QByteArray pdf = RenderReportPdf(layout, InvoiceValues(1), QStringLiteral("x"), QDate(2006, 2, 1));
    // The page-size entry is read as width, a separator, then height, so words 0 and 2 are
    // compared.
    const QStringList size = PdfInfo(pdf, QStringLiteral("Page size")).split(u' ');
    ASSERT_GE(size.size(), 3);
    EXPECT_GT(size[0].toDouble(), size[2].toDouble());
}

} // namespace
