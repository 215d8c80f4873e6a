/*
 * Turns a report layout's items into painting on a QPainter. ItemText works out what an item shows
 * from the report values and the page context. PaintItem then paints the item in device pixels,
 * converted from millimetres, with textFlags, fontOf and paintImage serving its text and image
 * cases. PaintReportPage takes another path: ReportPageLayout lays the page out in points, as it
 * does for the PDF writer, and output::PaintPage paints that page under a points-to-device scale.
 */
#include "reportjobs/ReportPainter.h"

#include "core/GuardedRead.h"
#include "output/PagePainter.h"
#include "reportjobs/ReportPageLayout.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace quillmar::reportjobs {

namespace {

// Builds the Qt flags for drawText: word wrap or a single line, plus one horizontal and one
// vertical alignment. Both alignments are looked up by the item's enum values, in the order
// left/centre/right and top/centre/bottom.
int textFlags(const LayoutItem& item)
{
    // Indexed by HorizontalAlignment and VerticalAlignment.
    static constexpr Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
    static constexpr Qt::Alignment vertical[] = { Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom };
    const int wrap = item.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    return wrap | horizontal[static_cast<int>(item.align)] | vertical[static_cast<int>(item.valign)];
}

QFont fontOf(const ItemFont& itemFont)
{
    QFont font(itemFont.family);
    font.setPointSizeF(itemFont.size);
    font.setBold(itemFont.bold);
    font.setItalic(itemFont.italic);
    font.setUnderline(itemFont.underline);
    return font;
}

void paintImage(QPainter& painter, const LayoutItem& item, const QString& imageFolder, const QRectF& rect)
{
    // With no image named, nothing is painted. A relative name is resolved against imageFolder,
    // and an absolute one is used as it is. A read refused by the size limit, bytes Qt cannot
    // decode, or a zero-sized item all leave the item blank.
    if (item.image.isEmpty())
        return;
    const std::optional<QByteArray> bytes
        = core::ReadGuarded(QDir(imageFolder).absoluteFilePath(item.image), core::ImageSizeLimit);
    const QImage image = bytes ? QImage::fromData(*bytes) : QImage();
    if (image.isNull() || rect.isEmpty())
        return;
    // Scaled to fit, keeping its proportions, centred in the item.
    const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    // Example: a 400×200 px image in a 100×100 rect scales to 100×50. It is then moved so its
    // centre is the rect's centre, which leaves 25 px above and 25 px below.
    QRectF target(QPointF(), size);
    target.moveCenter(rect.center());
    painter.drawImage(target, image);
}

} // namespace

QString ItemText(const LayoutItem& item, const ReportValues& values, int record, const PageContext& page)
{
    switch (item.kind) {
    case ItemKind::Text:
        return item.text;
    case ItemKind::MasterField:
        return values.masterValue(item.field);
    case ItemKind::DetailField:
        return values.detailValue(record, item.field);
    case ItemKind::PageNumber: {
        // Example: "Pagina {page} van {pages}" on page 2 of 5 gives "Pagina 2 van 5". An empty
        // text gives only the number, "2".
        QString text = item.text.isEmpty() ? QStringLiteral("{page}") : item.text;
        return text.replace(QStringLiteral("{pages}"), QString::number(page.pageCount))
            .replace(QStringLiteral("{page}"), QString::number(page.pageNumber));
    }
    case ItemKind::Date:
        // An empty pattern falls back to day-month-year with dashes. page.date is the date the
        // caller passed, so it is the same on every page.
        return page.date.toString(item.text.isEmpty() ? QStringLiteral("dd-MM-yyyy") : item.text);
    case ItemKind::Line:
    case ItemKind::Box:
    case ItemKind::Image:
        break;
    }
    return {};
}

void PaintItem(QPainter& painter, const LayoutItem& item, const QString& text, const QString& imageFolder,
    QPointF bandOrigin, double pxPerMm)
{
    // Converts millimetres to device pixels. Example: band origin (20, 100) mm plus item top-left
    // (10, 5) mm, at 10 px/mm, gives a rect starting at (300, 1050) px.
    const QRectF rect((bandOrigin + item.rect.topLeft()) * pxPerMm, item.rect.size() * pxPerMm);
    // The save/restore pair around the switch keeps this item's pen, brush and font from carrying
    // over to the next item.
    painter.save();
    switch (item.kind) {
    case ItemKind::Line:
    case ItemKind::Box: {
        QPen pen(Qt::black, item.penWidth * pxPerMm);
        // Flat caps make a line end exactly at the item's edges, not half a pen width beyond them.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (item.kind == ItemKind::Box) {
            // The pen is centred on the path, so insetting by half its width keeps the whole
            // stroke inside the item's rectangle.
            const double inset = pen.widthF() / 2;
            painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
        } else if (rect.width() >= rect.height()) {
            painter.drawLine(
                QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
        } else {
            painter.drawLine(
                QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
        }
        break;
    }
    case ItemKind::Image:
        paintImage(painter, item, imageFolder, rect);
        break;
    // Every text kind (plain text, fields, page number, date) is drawn in black with the item's
    // font, using Qt's own rectangle text layout.
    default:
        painter.setPen(Qt::black);
        painter.setFont(fontOf(item.font));
        painter.drawText(rect, textFlags(item), text);
        break;
    }
    painter.restore();
}

void PaintReportPage(QPainter& painter, const ReportLayout& layout, const PlannedPage& page,
    const ReportValues& values, const PageContext& context)
{
    // The very page the PDF writer writes, scaled from points to the device.
    output::FontCollection fonts;
    // A fresh font collection is made on each call, so nothing loaded while painting one page is
    // carried over to the next.
    ReportPageLayout pageLayout(layout, fonts);
    // A point is 1/72 inch, so logical dpi divided by 72 turns points into device pixels; at 96
    // dpi that is about 1.333. The X resolution serves both axes.
    const double scale = painter.device()->logicalDpiX() / 72.0;
    painter.save();
    painter.scale(scale, scale);
    output::PaintPage(painter, pageLayout.layOut(page, values, context));
    painter.restore();
}

} // namespace quillmar::reportjobs
