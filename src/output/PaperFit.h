#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace quillmar::output {

// Where a laid-out page goes on the paper a printer uses, when that paper is not the one the
// page was laid out for. As a print server lays a document's page onto its default paper: a
// page that fits on the paper keeps its size and lies in the paper's middle; a larger one is
// made smaller, keeping its proportions, until it fits in the printable area, and lies in the
// middle of that area. A page on its own paper stays where it is.
struct PaperFit
{
    double scale = 1; // page points to paper points
    QPointF origin; // where the page's top left corner lies on the paper, in points
};

// page: the laid-out page's size; paper: the paper's size as it lies (turned for landscape);
// printable: the part of the paper the printer reaches (empty when unknown: all of it). All in
// points.
PaperFit FitPageOnPaper(const QSizeF& page, const QSizeF& paper, const QRectF& printable);

} // namespace quillmar::output
