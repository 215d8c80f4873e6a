#include "output/PaperFit.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

namespace {

const QSizeF A3(842, 1191);
const QSizeF A4(595, 842);
const QSizeF A5(420, 595);
// A4 with the printable area of a typical laser printer's description (left 12, top 16,
// 568 x 808 points), upright and turned for landscape.
const QRectF A4Printable(12, 16, 568, 808);
const QRectF A4LandscapePrintable(16, 15, 808, 568);

QSizeF Turned(const QSizeF& size)
{
    return { size.height(), size.width() };
}

} // namespace

// The page's size and place on the paper the printer uses, as a print server lays a PDF page
// onto its default paper.
TEST(PaperFit, PlacesThePageOnThePaperUsed)
{
    struct Case
    {
        const char* name;
        QSizeF page;
        QSizeF paper;
        QRectF printable;
        double scale;
        QPointF origin;
    };
    const double a3OnA4 = 568.0 / 842;
    const Case cases[] = {
        { "its own paper", A4, A4, A4Printable, 1, { 0, 0 } },
        { "a point larger than the paper's size in the table", { 596, 842 }, A4, A4Printable, 1,
            { -0.5, 0 } },
        { "smaller paper: centred, not enlarged", A5, A4, A4Printable, 1, { 87.5, 123.5 } },
        { "larger paper: fitted into the printable area and centred in it", A3, A4, A4Printable, a3OnA4,
            { 12, 16 + (808 - 1191 * a3OnA4) / 2 } },
        { "only wider than the paper", { 700, 500 }, A4, A4Printable, 568.0 / 700,
            { 12, 16 + (808 - 500 * 568.0 / 700) / 2 } },
        { "landscape page on larger landscape paper", Turned(A3), Turned(A4), A4LandscapePrintable,
            568.0 / 842, { 16 + (808 - 1191 * 568.0 / 842) / 2, 15 } },
        { "landscape page on upright paper keeps its proportions", Turned(A4), A4, A4Printable, 568.0 / 842,
            { 12, 16 + (808 - 595 * 568.0 / 842) / 2 } },
        { "printable area unknown: the whole paper", A3, A4, QRectF(), 595.0 / 842,
            { 0, (842 - 1191 * 595.0 / 842) / 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaperFit fit = FitPageOnPaper(c.page, c.paper, c.printable);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9);
        EXPECT_NEAR(fit.origin.x(), c.origin.x(), 1e-6);
        EXPECT_NEAR(fit.origin.y(), c.origin.y(), 1e-6);
        if (fit.scale < 1) {
            // Nothing of a made-smaller page lies outside the printable area.
            const QRectF placed(fit.origin, c.page * fit.scale);
            const QRectF area = c.printable.isEmpty() ? QRectF(QPointF(), c.paper) : c.printable;
            EXPECT_TRUE(area.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(placed));
        }
    }
}
