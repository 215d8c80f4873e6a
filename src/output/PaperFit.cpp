#include "output/PaperFit.h"

#include <algorithm>

namespace quillmar::output {

namespace {

// Papers of the same name differ by a point or so between drivers and tables (A5 is 420 or
// 421 points wide); a page that much larger still fits.
constexpr double SizeTolerance = 2;

} // namespace

PaperFit FitPageOnPaper(const QSizeF& page, const QSizeF& paper, const QRectF& printable)
{
    PaperFit fit;
    if (page.width() <= 0 || page.height() <= 0 || paper.width() <= 0 || paper.height() <= 0)
        return fit;
    if (page.width() <= paper.width() + SizeTolerance && page.height() <= paper.height() + SizeTolerance) {
        fit.origin = QPointF((paper.width() - page.width()) / 2, (paper.height() - page.height()) / 2);
        return fit;
    }
    const QRectF area = printable.isEmpty() ? QRectF(QPointF(0, 0), paper) : printable;
    fit.scale = std::min(area.width() / page.width(), area.height() / page.height());
    fit.origin = area.topLeft()
        + QPointF(
            (area.width() - page.width() * fit.scale) / 2, (area.height() - page.height() * fit.scale) / 2);
    return fit;
}

} // namespace quillmar::output
