/*
 * Checks that PaintPage draws a laid-out page where the layout put it. It paints onto a white
 * image at one pixel per point and counts dark pixels in chosen boxes. The layout callback copies
 * the only page into `painted`, which is then both painted and inspected.
 */
#include "output/PagePainter.h"

#include "output/PageLayout.h"
#include "output/RtfReader.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quillmar::output;

namespace {

// Counts pixels whose grey is below 128. QRect's right and bottom are inclusive, so both loops use
// <=.
int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

} // namespace

// A preview paints the same laid-out page: ink where the text and its underline are.
TEST(PagePainter, PaintsTextAndRulesWhereTheLayoutPutThem)
{
    FontCollection fonts;
    LaidOutPage painted;
    PageGeometry geometry;
    geometry.margins = { 36, 36, 36, 36 };
    PageLayout layout(
        geometry, fonts, QStringLiteral("Courier New"), [&](const LaidOutPage& page) { painted = page; });
    // \fs48 is 24 points; four underlined W's, each 14.4 points wide, span about 57.6 points.
    layout.addDocument(ReadRtf("{\\rtf1\\fs48 \\ul WWWW\\ulnone}"));
    layout.finish();

    QImage image(596, 842, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, painted);
    painter.end();

    ASSERT_EQ(painted.texts.size(), 1u);
    const PlacedText& text = painted.texts[0];
    // A box 56 wide and 16 above the baseline stays within the four glyphs.
    const QRect glyphs(static_cast<int>(text.x), static_cast<int>(text.y - 16), 56, 16);
    EXPECT_GT(DarkPixels(image, glyphs), 100);
    ASSERT_EQ(painted.rules.size(), 1u);
    const PlacedRule& rule = painted.rules[0];
    // Starts 2 pixels into the rule and stays 50 wide, so the rule's ends are not counted.
    EXPECT_GT(DarkPixels(image, QRect(static_cast<int>(rule.x) + 2, static_cast<int>(rule.y), 50, 2)), 40);
    // Below y = 100 nothing may be drawn; the text and rule lie near the 36-point top margin.
    EXPECT_EQ(DarkPixels(image, QRect(0, 100, 596, 742)), 0);
}
