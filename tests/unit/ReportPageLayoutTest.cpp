/*
 * Checks how a report page is laid out: texts are placed and wrapped inside their rectangles,
 * lines, boxes and pictures land where their millimetre rectangles say, the rendered PDF stores a
 * picture once, and the painted preview puts ink in the same places. The helpers build the input:
 * NoValues supplies no data, HeaderLayout puts the items in a page header behind 10 mm margins,
 * and Text builds one text item. Lines turns the placed runs back into measured lines. Every test
 * lays out only the first page from PlanPages.
 */
#include "reportjobs/ReportPageLayout.h"

#include "reportjobs/ReportPdf.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

using namespace quillmar::output;
using namespace quillmar::reportjobs;

namespace {

// Layout rectangles are in millimetres and placed results in points, so 10 mm becomes 10 * 72 /
// 25.4, about 28.35 points.
constexpr double PointsPerMm = 72.0 / 25.4;

// Every field reads empty and there are no detail records, so texts print exactly as written in
// the layout.
class NoValues : public ReportValues
{
public:
    QString masterValue(const QString&) const override { return {}; }
    int detailCount() const override { return 0; }
    QString detailValue(int, const QString&) const override { return {}; }
};

// A layout whose page header holds the given items, its top-left corner 10 mm from the
// paper's.
ReportLayout HeaderLayout(std::vector<LayoutItem> items)
{
    ReportLayout layout;
    // With 10 mm margins, an item at 10, 20 mm in the header lies at 20, 30 mm on the paper.
    layout.page.margins = QMarginsF(10, 10, 10, 10);
    layout.band(BandKind::PageHeader) = { 100, std::move(items) };
    return layout;
}

LayoutItem Text(QRectF rect, const QString& text, HorizontalAlignment align = HorizontalAlignment::Left,
    VerticalAlignment valign = VerticalAlignment::Top, bool wrap = false)
{
    LayoutItem item;
    item.rect = rect;
    item.text = text;
    item.align = align;
    item.valign = valign;
    item.wordWrap = wrap;
    return item;
}

struct Line
{
    // The extent starts inverted, so the first run's min and max replace it.
    double left = 1e9, right = -1e9, baseline = 0;
    std::u32string text;
};

// The page's text as lines by baseline, each with its extent.
std::vector<Line> Lines(const LaidOutPage& page)
{
    std::vector<Line> lines;
    for (const PlacedText& run : page.texts) {
        // A new line starts whenever a run's baseline differs from the last one by more than 0.01
        // point, so runs on one baseline count as one line only if they follow each other in
        // page.texts.
        if (lines.empty() || std::abs(lines.back().baseline - run.y) > 0.01)
            lines.push_back({ 1e9, -1e9, run.y, {} });
        Line& line = lines.back();
        double x = run.x;
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            line.text += page.characters[i];
            // The advance is scaled by the run's size to give points, which the run's end needs
            // for the line's right edge.
            x += run.face->advance(page.glyphs[i]) * run.size;
        }
        line.left = std::min(line.left, run.x);
        line.right = std::max(line.right, x);
    }
    return lines;
}

} // namespace

TEST(ReportPageLayout, TextsAreAlignedInTheirRectangleAndWrappedAtBlanks)
{
    FontCollection fonts;
    const FontFace& face = fonts.face(QStringLiteral("Arial"), false, false);
    // Face metrics are scaled by 10, the point size the expected values assume, so ascent is the
    // drop from a line's top to its baseline.
    const double ascent = face.ascent() * 10;
    const double lineHeight = (face.ascent() + face.descent()) * 10;
    // The rectangle lies at 20, 30 mm on the paper, 50 x 20 mm.
    const double left = 20 * PointsPerMm, top = 30 * PointsPerMm;
    const double width = 50 * PointsPerMm, height = 20 * PointsPerMm;
    using H = HorizontalAlignment;
    using V = VerticalAlignment;
    struct Case
    {
        H align;
        V valign;
        bool wrap;
        QString text;
        int lines; // 0: as many as wrapping takes, at least two
    };
    const QString longText = QStringLiteral("een twee drie vier vijf zes zeven acht negen tien elf twaalf");
    const std::vector<Case> cases = {
        { H::Left, V::Top, false, QStringLiteral("Links boven"), 1 },
        { H::Right, V::Bottom, false, QStringLiteral("Rechts onder  "), 1 },
        { H::Center, V::Middle, false, QStringLiteral("Midden"), 1 },
        { H::Left, V::Top, false, longText, 1 }, // runs past the rectangle, not cut off
        { H::Left, V::Top, true, longText, 0 },
        { H::Right, V::Bottom, true, longText, 0 },
        { H::Left, V::Top, true, QStringLiteral("Regel een\nRegel twee"), 2 },
    };
    for (const Case& c : cases) {
        const ReportLayout layout
            = HeaderLayout({ Text({ 10, 20, 50, 20 }, c.text, c.align, c.valign, c.wrap) });
        ReportPageLayout pages(layout, fonts);
        // The layout is rebuilt for each case, so one case's wrapping never carries over to the
        // next.
        const std::vector<Line> lines = Lines(pages.layOut(PlanPages(layout, 0).front(), NoValues(), {}));
        if (c.lines > 0)
            ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.text.toStdString();
        else
            ASSERT_GE(lines.size(), 2u);
        auto widthOf = [&face](const std::u32string& text) {
            double w = 0;
            for (char32_t ch : text)
                w += face.advance(face.glyph(ch)) * 10;
            return w;
        };
        std::u32string words;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const Line& line = lines[n];
            words += (n == 0 ? U"" : U" ") + line.text;
            if (c.wrap) {
                // Wrapped lines must fit the 50 mm width, give or take 0.01 point of rounding.
                EXPECT_LE(line.right - line.left, width + 0.01) << c.text.toStdString();
                // Each line takes as many words as fit.
                if (c.lines == 0 && n + 1 < lines.size()) {
                    const std::u32string& next = lines[n + 1].text;
                    // substr up to find(' ') takes the next line's first word, or the whole line
                    // when it has no blank, since npos keeps the rest.
                    EXPECT_GT(widthOf(line.text + U" " + next.substr(0, next.find(U' '))), width);
                }
            }
            const double expectedLeft = c.align == H::Left ? left
                : c.align == H::Right                      ? left + width - (line.right - line.left)
                                                           : left + (width - (line.right - line.left)) / 2;
            EXPECT_NEAR(line.left, expectedLeft, 0.01) << c.text.toStdString();
            // Each following baseline lies one full line height below the first.
            EXPECT_NEAR(lines[n].baseline - lines[0].baseline, static_cast<double>(n) * lineHeight, 0.01);
        }
        const double textHeight = lineHeight * static_cast<double>(lines.size());
        // For example, two lines aligned at the bottom put the first baseline at top + height - 2
        // * lineHeight + ascent.
        const double firstBaseline = c.valign == V::Top ? top + ascent
            : c.valign == V::Bottom                     ? top + height - textHeight + ascent
                                                        : top + (height - textHeight) / 2 + ascent;
        EXPECT_NEAR(lines[0].baseline, firstBaseline, 0.01) << c.text.toStdString();
        // Joined by single blanks, the lines must give the text with its newlines turned to blanks
        // and its outer blanks trimmed, as with "Rechts onder  ".
        std::u32string expected = QString(c.text).replace(u'\n', u' ').trimmed().toStdU32String();
        EXPECT_EQ(words, expected);
    }
}

TEST(ReportPageLayout, LinesBoxesAndPicturesLandInTheirRectangles)
{
    TempDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.file(QStringLiteral("logo.png"))));
    LayoutItem line;
    line.kind = ItemKind::Line;
    line.rect = { 0, 10, 100, 1 };
    line.penWidth = 0.5;
    LayoutItem box = line;
    box.kind = ItemKind::Box;
    box.rect = { 0, 20, 50, 30 };
    LayoutItem picture;
    picture.kind = ItemKind::Image;
    // The 40 x 20 pixel picture fits this 40 x 40 mm rectangle at 40 x 20 mm, centred: x = 10 + 60
    // = 70 mm, y = 10 + 20 + (40 - 20) / 2 = 40 mm.
    picture.rect = { 60, 20, 40, 40 };
    picture.image = QStringLiteral("logo.png");
    LayoutItem missing = picture;
    missing.image = QStringLiteral("missing.png");
    ReportLayout layout = HeaderLayout({ line, box, picture, missing });
    layout.folder = dir.path();
    layout.band(BandKind::Detail) = { 150, {} }; // two records: two pages

    FontCollection fonts;
    ReportPageLayout pages(layout, fonts);
    const LaidOutPage& page = pages.layOut(PlanPages(layout, 0).front(), NoValues(), {});
    const double mm = PointsPerMm;
    // The line's rectangle at y 10, 1 mm tall, puts its bar's centre at 10 + 10 + 0.5 = 20.5 mm;
    // the box's sides lie inside its rectangle, so its top and bottom take one pen each and its
    // left and right sides fill the 30 - 2 pen between.
    const double pen = 0.5 * mm;
    // x, y, width, thickness of the line's bar and the box's four sides
    const std::vector<std::array<double, 4>> bars = {
        { 10 * mm, 20.5 * mm - pen / 2, 100 * mm, pen },
        { 10 * mm, 30 * mm, 50 * mm, pen },
        { 10 * mm, 60 * mm - pen, 50 * mm, pen },
        { 10 * mm, 30 * mm + pen, pen, 30 * mm - 2 * pen },
        { 60 * mm - pen, 30 * mm + pen, pen, 30 * mm - 2 * pen },
    };
    ASSERT_EQ(page.rules.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const PlacedRule& rule = page.rules[i];
        EXPECT_NEAR(rule.x, bars[i][0], 0.01) << i;
        EXPECT_NEAR(rule.y, bars[i][1], 0.01) << i;
        EXPECT_NEAR(rule.width, bars[i][2], 0.01) << i;
        EXPECT_NEAR(rule.thickness, bars[i][3], 0.01) << i;
    }
    // Scaled to fit with its proportions, centred; a picture that cannot be read is left out.
    ASSERT_EQ(page.images.size(), 1u);
    EXPECT_NEAR(page.images[0].x, 70 * mm, 0.01);
    EXPECT_NEAR(page.images[0].y, 40 * mm, 0.01);
    EXPECT_NEAR(page.images[0].width, 40 * mm, 0.01);
    EXPECT_NEAR(page.images[0].height, 20 * mm, 0.01);

    // In the PDF the picture is stored once and shown on both pages.
    class TwoRecords : public NoValues
    {
        int detailCount() const override { return 2; }
    };
    // Two detail records make the layout run to two pages, both showing the header's picture.
    const QByteArray pdf = RenderReportPdf(layout, TwoRecords(), QStringLiteral("x"));
    const QString path = dir.write(QStringLiteral("report.pdf"), pdf);
    QProcess images;
    // pdfimages must be on the path; if it cannot run, waitForFinished returns false and the test
    // stops. Its list gives per picture the page in column 0, the width in column 3 and the object
    // number in column 10.
    images.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), path });
    ASSERT_TRUE(images.waitForFinished());
    const QStringList rows
        = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4) << rows.join(u'\n').toStdString(); // two heading lines, two pictures
    const QStringList first = rows[2].split(u' ', Qt::SkipEmptyParts);
    const QStringList second = rows[3].split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(first.value(0), QStringLiteral("1"));
    EXPECT_EQ(second.value(0), QStringLiteral("2"));
    EXPECT_EQ(first.value(3), QStringLiteral("40")); // width in pixels
    EXPECT_EQ(first.value(10), second.value(10)); // the same object
}

// The preview paints the page as laid out for the PDF, at the device's resolution: ink in
// the text's and the box's places, none beside them.
TEST(ReportPageLayout, ThePreviewPaintsThePageAtTheDevicesResolution)
{
    LayoutItem box;
    box.kind = ItemKind::Box;
    box.rect = { 0, 0, 50, 20 };
    box.penWidth = 1;
    LayoutItem text = Text({ 60, 0, 50, 20 }, QStringLiteral("WWWWWWWW"));
    text.font.size = 20;
    const ReportLayout layout = HeaderLayout({ box, text });
    // At 144 dpi an A4 page is 210 / 25.4 * 144, about 1190 pixels wide, and 297 / 25.4 * 144,
    // about 1683 pixels tall.
    const double dpi = 144;
    QImage image(
        static_cast<int>(210 / 25.4 * dpi), static_cast<int>(297 / 25.4 * dpi), QImage::Format_RGB32);
    // The resolution set here, 144 / 0.0254, about 5669 dots per metre, is what the painter scales
    // the layout's millimetres by.
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
    image.fill(Qt::white);
    {
        // The painter lives in its own scope so painting has ended before any pixel is read.
        QPainter painter(&image);
        PaintReportPage(painter, layout, PlanPages(layout, 0).front(), NoValues(), {});
    }
    // Counts pixels darker than mid grey in a rectangle given in millimetres, at about 5.67 pixels
    // per millimetre.
    auto ink = [&](double xMm, double yMm, double widthMm, double heightMm) {
        const double px = dpi / 25.4;
        int dark = 0;
        for (int y = static_cast<int>(yMm * px); y < static_cast<int>((yMm + heightMm) * px); ++y) {
            for (int x = static_cast<int>(xMm * px); x < static_cast<int>((xMm + widthMm) * px); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        return dark;
    };
    // The box's 1 mm top side spans 10 to 11 mm on the paper; sampling 10.2 to 10.8 mm keeps clear
    // of rounding at its edges.
    EXPECT_GT(ink(10.2, 10.2, 49.6, 0.6), 1000); // the box's top side, 1 mm thick
    EXPECT_EQ(ink(11.5, 11.5, 47, 17), 0); // inside the box
    // The text item starts at 60 + 10 = 70 mm, so its ink lies to the right of the box.
    EXPECT_GT(ink(70, 10, 30, 8), 500); // the text, 20 points tall
    EXPECT_EQ(ink(10, 35, 100, 50), 0); // below both
}
