/*
 * Lays out one positioned page with `PositionedLayout`, then draws the resulting `LaidOutPage`
 * twice. One drawing uses a `QPainter` on a 200 by 100 image. The other uses `PdfWriter`, and the
 * PDF is rendered back at 72 dpi so each point is one pixel. Both images go through the same pixel
 * checks in `ExpectDrawing`. The PDF must also yield the word as extractable text and report no
 * drawing errors.
 */
#include "output/PagePainter.h"
#include "output/PdfWriter.h"
#include "output/PositionedLayout.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quillmar::output;

namespace {

// A page of 200 by 100 points: a thick line clipped at x = 100, a grey filled triangle,
// a white stroke across a black area, and a word written upwards.
PositionedPage Drawing()
{
    PositionedPage page;
    page.width = 200;
    page.height = 100;
    PositionedPath line;
    line.width = 4;
    line.figures = { { { 10, 10 }, { 190, 10 } } };
    // The clip ends at x = 100, so the line is dark at x 50 and absent at x 150.
    line.clip = { 0, 0, 100, 100 };
    PositionedPath triangle;
    triangle.fill = true;
    // Level 50 is expected to come out as a mid grey, within 40 of 128.
    triangle.level = 50;
    triangle.figures = { { { 10, 90 }, { 60, 90 }, { 10, 40 } } };
    // The black area covers x 120 to 180 and y 60 to 90. The white stroke at y 75 crosses it,
    // leaving (150, 65) black.
    page.areas.push_back({ 120, 60, 60, 30, AreaFill::Black, 100 });
    PositionedPath white;
    white.width = 6;
    white.level = 0;
    white.figures = { { { 110, 75 }, { 190, 75 } } };
    page.paths = { line, triangle, white };
    PositionedText up;
    up.x = 90;
    up.y = 90;
    up.font.size = 20;
    up.advance = 12;
    // Turned by 90 degrees, the text runs upward from (90, 90). `ExpectDrawing` looks for ink in
    // the box above that start and for none to its right.
    up.angle = 90;
    up.text = U"HHHH";
    page.texts.push_back(up);
    return page;
}

// The greys at the places that tell the drawing, at one pixel to the point.
void ExpectDrawing(const QImage& image, const char* by)
{
    ASSERT_FALSE(image.isNull()) << by;
    // (20, 80) lies inside the triangle; (50, 50) lies beyond its slanted side from (60, 90) to
    // (10, 40).
    const auto grey = [&image](int x, int y) { return qGray(image.pixel(x, y)); };
    EXPECT_LT(grey(50, 10), 100) << by << ": the line";
    EXPECT_GT(grey(150, 10), 200) << by << ": the line beyond its clip";
    EXPECT_NEAR(grey(20, 80), 128, 40) << by << ": the triangle's grey";
    EXPECT_GT(grey(50, 50), 200) << by << ": outside the triangle";
    EXPECT_GT(grey(150, 75), 200) << by << ": the white stroke over the black area";
    EXPECT_LT(grey(150, 65), 100) << by << ": the black area beside it";
    // The word goes up from its start: ink above it, none to its right.
    int above = 0;
    int right = 0;
    for (int y = 45; y < 88; ++y)
        for (int x = 72; x < 92; ++x)
            above += grey(x, y) < 128 ? 1 : 0;
    for (int y = 72; y < 92; ++y)
        for (int x = 95; x < 105; ++x)
            right += grey(x, y) < 128 ? 1 : 0;
    EXPECT_GT(above, 40) << by;
    EXPECT_EQ(right, 0) << by;
}

} // namespace

TEST(PositionedDrawing, PdfAndPainterDrawPathsAndTurnedTextAlike)
{
    FontCollection fonts;
    PositionedLayout layout(fonts, QStringLiteral("Courier New"));
    LaidOutPage page;
    layout.layOut(Drawing(), page);

    QImage painted(200, 100, QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintPage(painter, page);
    }
    ExpectDrawing(painted, "painter");

    std::string bytes;
    PdfWriter writer([&bytes](const char* data, std::size_t size) { bytes.append(data, size); }, u"t");
    writer.addPage(page);
    writer.finish();
    TempDir dir;
    const QString pdf = dir.write(QStringLiteral("drawing.pdf"), QByteArray::fromStdString(bytes));
    ExpectDrawing(PdfTools::render(pdf, 1, 72), "PDF");
    EXPECT_TRUE(PdfTools::text(pdf).contains(QStringLiteral("HHHH"))) << PdfTools::text(pdf).toStdString();
    EXPECT_TRUE(PdfTools::drawingErrors(pdf).isEmpty()) << PdfTools::drawingErrors(pdf).toStdString();
}
