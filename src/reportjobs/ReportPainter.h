#pragma once

#include "reportjobs/PagePlan.h"
#include "reportjobs/ReportLayout.h"
#include "reportjobs/ReportValues.h"

#include <QDate>
#include <QPointF>
#include <QString>

class QPainter;

namespace quillmar::reportjobs {

struct PageContext
{
    int pageNumber = 1;
    int pageCount = 1;
    QDate date;
};

// What an item shows: its text, a field's value (detail fields: of the given detail
// record), the page number pattern or the date. Lines, boxes and images show no text.
QString ItemText(const LayoutItem& item, const ReportValues& values, int record, const PageContext& page);

// Paints one item of a band whose top-left corner lies at bandOrigin (mm from the paper's
// corner), at pxPerMm device pixels per millimetre. Fonts follow the paint device's
// resolution, so the same call serves paper, PDF, preview and the designer's canvas.
void PaintItem(QPainter& painter, const LayoutItem& item, const QString& text, const QString& imageFolder,
    QPointF bandOrigin, double pxPerMm);

// Paints one planned page of a report onto any paint device whose origin is the paper's
// top-left corner: the page as ReportPageLayout lays it out for the PDF writer, so that
// the preview shows what prints.
void PaintReportPage(QPainter& painter, const ReportLayout& layout, const PlannedPage& page,
    const ReportValues& values, const PageContext& context);

} // namespace quillmar::reportjobs
