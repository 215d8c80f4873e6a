/*
 * Maps between layout millimetres and widget pixels and turns mouse and key input into edits of
 * the ReportLayout it references. Bands are stacked in AllBandKinds order; each band area is its
 * height times pxPerMm and is followed by an 18-px name bar, with a 16-px strip on each side. A
 * press picks a drag mode (handle resize, bar height, or item move) and stores the press position
 * and starting rectangle. Each move then recomputes from that start state, so snapping never
 * accumulates. A release may carry a moved item into another band. Every edit emits edited(), and
 * m_gesture groups the edits of one gesture.
 */
#include "ui/designer/DesignerCanvas.h"

#include "reportjobs/ReportPainter.h"

#include <QDrag>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillmar::ui {

namespace {

constexpr double SidePx = 16; // free strip left and right of the bands
constexpr double BarPx = 18; // height of a band's name bar
constexpr double HandlePx = 7; // side of a resize handle
constexpr double MinSize = 0.5; // mm
// Used as the clamp for item corners, band heights and item lengths.
constexpr double MaxPosition = 4000; // mm; layout files allow up to 5000

// Rounds to the nearest grid multiple, halves away from zero: 12.3 gives round(24.6)=25, so 12.5;
// 12.2 gives 24, so 12.0; 12.25 gives 24.5, which rounds to 25, so 12.5.
double snap(double mm)
{
    return std::round(mm / DesignerCanvas::Grid) * DesignerCanvas::Grid;
}

// An item's top-left corner kept where a layout file can hold it.
QPointF withinReach(QPointF mm)
{
    // Each coordinate is clamped independently to [-4000, 4000]; only the corner is limited, and
    // the size is kept as is.
    return { std::clamp(mm.x(), -MaxPosition, MaxPosition), std::clamp(mm.y(), -MaxPosition, MaxPosition) };
}

} // namespace

const char* const DesignerCanvas::FieldMimeType = "application/x-quillmar-field";

// Fields show as their name in brackets, so field "NAME" shows "[NAME]". An empty page-number or
// date text shows a placeholder pattern instead of nothing.
QString DesignText(const reportjobs::LayoutItem& item)
{
    switch (item.kind) {
    case reportjobs::ItemKind::MasterField:
    case reportjobs::ItemKind::DetailField:
        return QStringLiteral("[%1]").arg(item.field);
    case reportjobs::ItemKind::PageNumber:
        return item.text.isEmpty() ? QStringLiteral("{page}") : item.text;
    case reportjobs::ItemKind::Date:
        return item.text.isEmpty() ? QStringLiteral("dd-MM-yyyy") : item.text;
    default:
        return item.text;
    }
}

DesignerCanvas::DesignerCanvas(reportjobs::ReportLayout& layout, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
{
    setObjectName(QStringLiteral("designerCanvas"));
    // Strong focus lets a click give the canvas focus, so the arrow keys and Delete reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // With tracking on, mouseMoveEvent also runs with no button held, which lets the hover cursor
    // follow handles and bars.
    setMouseTracking(true);
    // The fixed size depends on the page width, the band heights and the zoom, so it is set once
    // here and again after each change to those.
    updateSize();
}

reportjobs::LayoutItem* DesignerCanvas::selectedItem()
{
    auto& items = m_layout.band(m_band).items;
    // A selection of -1, or an index past the end after the band's items changed, yields nullptr.
    return m_index >= 0 && m_index < static_cast<int>(items.size())
        ? &items[static_cast<std::size_t>(m_index)]
        : nullptr;
}

void DesignerCanvas::select(reportjobs::BandKind band, int index)
{
    const int count = static_cast<int>(m_layout.band(band).items.size());
    m_band = band;
    // An out-of-range index clears the item selection but still makes the band current.
    // selectionChanged is emitted even if nothing changed.
    m_index = index >= 0 && index < count ? index : -1;
    update();
    Q_EMIT selectionChanged();
}

void DesignerCanvas::addItem(reportjobs::BandKind band, const reportjobs::LayoutItem& item)
{
    // An item that a drag carries into another band stays part of that drag.
    if (m_drag == Drag::None)
        ++m_gesture;
    auto& items = m_layout.band(band).items;
    items.push_back(item);
    // The new item goes last, so it paints on top and is the first one itemAt finds.
    select(band, static_cast<int>(items.size()) - 1);
    Q_EMIT edited();
}

void DesignerCanvas::deleteSelected()
{
    if (!selectedItem())
        return;
    ++m_gesture;
    auto& items = m_layout.band(m_band).items;
    // Erasing shifts the later items down one index, so the selection is cleared instead of kept.
    items.erase(items.begin() + m_index);
    select(m_band, -1);
    Q_EMIT edited();
}

void DesignerCanvas::setZoom(double zoom)
{
    // Zoom is kept between 0.25 and 4.0; for example, 8 becomes 4.
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    updateSize();
}

void DesignerCanvas::layoutResized()
{
    // Re-selecting checks m_index against the band's current item count and emits selectionChanged
    // before the size is recomputed.
    select(m_band, m_index);
    updateSize();
}

double DesignerCanvas::basePxPerMm() const
{
    // Logical DPI divided by 25.4 mm per inch: at 96 dpi that is about 3.78 px per mm.
    return logicalDpiX() / 25.4;
}

double DesignerCanvas::pxPerMm() const
{
    return basePxPerMm() * m_zoom;
}

double DesignerCanvas::bandTop(reportjobs::BandKind band) const
{
    double top = 0;
    // Sums the earlier bands, each as its height in pixels plus one bar; negative heights count as
    // 0. With bands of 20 mm and 10 mm at 3.78 px/mm, the third band starts at 75.6+18+37.8+18 =
    // 149.4 px.
    for (reportjobs::BandKind kind : reportjobs::AllBandKinds) {
        if (kind == band)
            break;
        top += std::max(0.0, m_layout.band(kind).height) * pxPerMm() + BarPx;
    }
    return top;
}

double DesignerCanvas::barTop(reportjobs::BandKind band) const
{
    return bandTop(band) + std::max(0.0, m_layout.band(band).height) * pxPerMm();
}

double DesignerCanvas::totalHeight() const
{
    // The canvas ends at the bottom of the PageFooter band's bar.
    return barTop(reportjobs::BandKind::PageFooter) + BarPx;
}

QPointF DesignerCanvas::bandOrigin(reportjobs::BandKind band) const
{
    return QPointF(SidePx, bandTop(band));
}

QRectF DesignerCanvas::itemRect(reportjobs::BandKind band, int index) const
{
    const auto& items = m_layout.band(band).items;
    // An invalid index gives an empty QRectF, so painting and hit tests on it draw or hit nothing.
    if (index < 0 || index >= static_cast<int>(items.size()))
        return {};
    const QRectF mm = items[static_cast<std::size_t>(index)].rect;
    // The item's millimetre rectangle is relative to its band's origin and scaled by pxPerMm at
    // the current zoom.
    return QRectF(bandOrigin(band) + mm.topLeft() * pxPerMm(), mm.size() * pxPerMm());
}

void DesignerCanvas::updateSize()
{
    const double width = m_layout.page.printableRect().width() * pxPerMm() + 2 * SidePx;
    setFixedSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(totalHeight())) + 1);
    update();
}

std::optional<reportjobs::BandKind> DesignerCanvas::bandAt(QPointF pos, bool bars) const
{
    // With bars false a band covers [bandTop, barTop); with bars true it covers [barTop,
    // barTop+18). Half-open ranges put a border point in one band only, and a zero-height band has
    // no area to hit.
    for (reportjobs::BandKind kind : reportjobs::AllBandKinds) {
        const double top = bars ? barTop(kind) : bandTop(kind);
        const double bottom = bars ? barTop(kind) + BarPx : barTop(kind);
        if (pos.y() >= top && pos.y() < bottom)
            return kind;
    }
    return std::nullopt;
}

int DesignerCanvas::itemAt(reportjobs::BandKind band, QPointF pos) const
{
    const auto& items = m_layout.band(band).items;
    // Searches from last to first so the item painted on top wins where items overlap.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        // Thin lines are hard to hit: every item is a few pixels larger for the mouse.
        if (itemRect(band, i).adjusted(-3, -3, 3, 3).contains(pos))
            return i;
    }
    return -1;
}

QRectF DesignerCanvas::handleRect(int handle) const
{
    const QRectF r = itemRect(m_band, m_index);
    const double xs[3] = { r.left(), r.center().x(), r.right() };
    const double ys[3] = { r.top(), r.center().y(), r.bottom() };
    // The tables give each handle's column and row on the 3×3 grid; for example, handle 3 is
    // column 2, row 1: the middle of the right edge.
    static constexpr int columns[HandleCount] = { 0, 1, 2, 2, 2, 1, 0, 0 };
    static constexpr int rows[HandleCount] = { 0, 0, 0, 1, 2, 2, 2, 1 };
    return QRectF(xs[columns[handle]] - HandlePx / 2, ys[rows[handle]] - HandlePx / 2, HandlePx, HandlePx);
}

int DesignerCanvas::handleAt(QPointF pos) const
{
    if (m_index < 0)
        return -1;
    for (int h = 0; h < HandleCount; ++h) {
        // Each handle's hit area is 2 px larger on each side than the drawn square.
        if (handleRect(h).adjusted(-2, -2, 2, 2).contains(pos))
            return h;
    }
    return -1;
}

QPointF DesignerCanvas::toMm(reportjobs::BandKind band, QPointF pos) const
{
    // The inverse of the itemRect mapping: at 3.78 px/mm, a point 37.8 px right of the band origin
    // is 10 mm.
    return (pos - bandOrigin(band)) / pxPerMm();
}

void DesignerCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const double width = m_layout.page.printableRect().width() * pxPerMm();
    for (reportjobs::BandKind kind : reportjobs::AllBandKinds) {
        const QRectF area(SidePx, bandTop(kind), width, barTop(kind) - bandTop(kind));
        painter.fillRect(area, Qt::white);
        painter.save();
        // The clip spans the full widget width but only this band's height, so items overhanging
        // vertically are cut off at the band, while sideways overhang still shows in the side
        // strips.
        painter.setClipRect(QRectF(0, area.top(), this->width(), area.height()));
        painter.translate(area.topLeft());
        // Items are painted in zoom-1 units with the base px/mm and then scaled by zoom, which
        // matches itemRect's use of base px/mm times zoom.
        painter.scale(m_zoom, m_zoom);
        for (const reportjobs::LayoutItem& item : m_layout.band(kind).items)
            reportjobs::PaintItem(painter, item, DesignText(item), m_layout.folder, QPointF(), basePxPerMm());
        painter.restore();
        // Dotted outlines show where items are, also empty ones.
        painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
        for (int i = 0; i < static_cast<int>(m_layout.band(kind).items.size()); ++i)
            painter.drawRect(itemRect(kind, i));

        const QRectF bar(0, barTop(kind), this->width(), BarPx);
        // The current band's bar is drawn in the highlight colours.
        painter.fillRect(bar, kind == m_band ? palette().highlight() : palette().button());
        painter.setPen(kind == m_band ? palette().highlightedText().color() : palette().buttonText().color());
        // The band height is shown with one decimal in the canvas's locale.
        painter.drawText(bar.adjusted(SidePx, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("▲ %1  (%2 mm)")
                .arg(reportjobs::BandKindCaption(kind),
                    locale().toString(m_layout.band(kind).height, 'f', 1)));
    }
    // The selection outline and handles are drawn after all bands, so they sit over every band.
    if (m_index >= 0) {
        painter.setPen(QPen(palette().highlight().color(), 1));
        painter.drawRect(itemRect(m_band, m_index));
        for (int h = 0; h < HandleCount; ++h)
            painter.fillRect(handleRect(h), palette().highlight());
    }
}

// The order of tests matters: a handle beats a bar, and a bar beats an item under the same point.
void DesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    m_pressPos = pos;
    m_moved = false;
    // Every left press counts as a new gesture, even if nothing is edited.
    ++m_gesture;
    if (const int handle = handleAt(pos); handle >= 0) {
        m_drag = Drag::Resize;
        m_handle = handle;
        m_pressRect = selectedItem()->rect;
        return;
    }
    if (const auto bar = bandAt(pos, true)) {
        m_drag = Drag::BandHeight;
        m_dragBand = *bar;
        // For a bar drag, m_pressRect carries only the starting band height, in height().
        m_pressRect = QRectF(0, 0, 0, m_layout.band(*bar).height);
        // Clicking a bar makes that band current and clears the item selection.
        select(*bar, -1);
        return;
    }
    if (const auto band = bandAt(pos, false)) {
        const int index = itemAt(*band, pos);
        select(*band, index);
        // A click on an empty part of a band clears the selection and starts no drag.
        if (index >= 0) {
            m_drag = Drag::Move;
            m_pressRect = selectedItem()->rect;
        }
    }
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (m_drag == Drag::None) {
        const int handle = handleAt(pos);
        static constexpr Qt::CursorShape shapes[HandleCount] = {
            Qt::SizeFDiagCursor,
            Qt::SizeVerCursor,
            Qt::SizeBDiagCursor,
            Qt::SizeHorCursor,
            Qt::SizeFDiagCursor,
            Qt::SizeVerCursor,
            Qt::SizeBDiagCursor,
            Qt::SizeHorCursor,
        };
        // While hovering, a handle sets its resize cursor, a bar sets the split cursor, and
        // anywhere else shows the arrow.
        setCursor(handle >= 0 ? shapes[handle] : bandAt(pos, true) ? Qt::SplitVCursor : Qt::ArrowCursor);
        return;
    }
    // The offset since the press, in mm at the current zoom: at 3.78 px/mm, 19 px is about 5.03
    // mm.
    const QPointF delta = (pos - m_pressPos) / pxPerMm();
    if (m_drag == Drag::BandHeight) {
        m_layout.band(m_dragBand).height
            = std::clamp(snap(m_pressRect.height() + delta.y()), 0.0, MaxPosition);
        m_moved = true;
        // Bars and bands below move when a height changes, so the widget is resized, not just
        // repainted.
        updateSize();
        Q_EMIT edited();
        return;
    }
    reportjobs::LayoutItem* item = selectedItem();
    if (!item)
        return;
    QRectF r = m_pressRect;
    if (m_drag == Drag::Move) {
        // The new corner itself is snapped, not the offset: a left edge of 10.3 moved by 0.4
        // becomes snap(10.7) = 10.5. The size is kept.
        r.moveTopLeft(withinReach(QPointF(snap(r.left() + delta.x()), snap(r.top() + delta.y()))));
    } else {
        // Which edges a handle moves: left, top, right, bottom.
        static constexpr bool lefts[HandleCount] = { true, false, false, false, false, false, true, true };
        static constexpr bool tops[HandleCount] = { true, true, true, false, false, false, false, false };
        static constexpr bool rights[HandleCount] = { false, false, true, true, true, false, false, false };
        static constexpr bool bottoms[HandleCount] = { false, false, false, false, true, true, true, false };
        // An edge stops where the item would leave the reach of a layout file or grow longer
        // than it can hold; the item keeps its least size.
        if (lefts[m_handle]) {
            // The left edge may not go below -4000, nor more than 4000 left of the right edge, and
            // stays at least 0.5 mm left of it. With the right edge at 50 and a drag to -5000, the
            // reach is max(-4000, -3950) = -3950.
            const double reach = std::max(-MaxPosition, r.right() - MaxPosition);
            r.setLeft(std::min(std::max(snap(r.left() + delta.x()), reach), r.right() - MinSize));
        }
        if (tops[m_handle]) {
            const double reach = std::max(-MaxPosition, r.bottom() - MaxPosition);
            r.setTop(std::min(std::max(snap(r.top() + delta.y()), reach), r.bottom() - MinSize));
        }
        // The right edge stays between left + 0.5 mm and left + 4000 mm; the bottom edge below
        // follows the same rule against the top.
        if (rights[m_handle])
            r.setRight(
                std::max(std::min(snap(r.right() + delta.x()), r.left() + MaxPosition), r.left() + MinSize));
        if (bottoms[m_handle])
            r.setBottom(
                std::max(std::min(snap(r.bottom() + delta.y()), r.top() + MaxPosition), r.top() + MinSize));
    }
    // Only a real change emits edited, so mouse motion within one grid step produces no edits.
    if (r != item->rect) {
        item->rect = r;
        m_moved = true;
        update();
        Q_EMIT edited();
    }
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only a move that changed the item can change its band. m_drag is still Move at this point,
    // so addItem does not count a new gesture.
    if (m_drag == Drag::Move && m_moved)
        moveSelectedToBandUnder();
    m_drag = Drag::None;
    m_handle = -1;
    // Emitted on each left release, so listeners read the final rectangle after a drag.
    Q_EMIT selectionChanged();
}

void DesignerCanvas::moveSelectedToBandUnder()
{
    const QRectF r = itemRect(m_band, m_index);
    // Probes at the horizontal centre, at most 2 px below the top (half of min(height, 4)), so the
    // item's top edge decides its band: a 10 px tall item is probed at top+2, a 1 px tall one at
    // top+0.5.
    const auto target = bandAt(QPointF(r.center().x(), r.top() + std::min(r.height(), 4.0) / 2), false);
    if (!target || *target == m_band)
        return;
    reportjobs::LayoutItem item = *selectedItem();
    // The top is re-based onto the target band and snapped; the x position is kept.
    item.rect.moveTop(snap((r.top() - bandTop(*target)) / pxPerMm()));
    auto& from = m_layout.band(m_band).items;
    from.erase(from.begin() + m_index);
    // The item is erased before being re-added, so the index it had in the old band is gone and
    // the new one is selected.
    addItem(*target, item);
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    reportjobs::LayoutItem* item = selectedItem();
    if (!item) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrow steps are 0.5 mm, or 2.5 mm with Shift.
    const double step = event->modifiers() & Qt::ShiftModifier ? 5 * Grid : Grid;
    QPointF delta;
    switch (event->key()) {
    // deleteSelected counts its own gesture.
    case Qt::Key_Delete:
        deleteSelected();
        return;
    case Qt::Key_Left:
        delta = { -step, 0 };
        break;
    case Qt::Key_Right:
        delta = { step, 0 };
        break;
    case Qt::Key_Up:
        delta = { 0, -step };
        break;
    case Qt::Key_Down:
        delta = { 0, step };
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Each arrow press is a gesture of its own, so every nudge is a separate undo step.
    ++m_gesture;
    // Nudging is not snapped: it moves by grid multiples from the current corner, so 10.3 becomes
    // 10.8.
    item->rect.moveTopLeft(withinReach(item->rect.topLeft() + delta));
    update();
    Q_EMIT edited();
    Q_EMIT selectionChanged();
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without the field MIME type are not accepted, so no drop reaches dropEvent.
    if (event->mimeData()->hasFormat(QString::fromLatin1(FieldMimeType)))
        event->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // Only the y position is tested, so the side strips beside a band also accept the drop, while
    // bars do not.
    if (bandAt(event->position(), false))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignerCanvas::dropEvent(QDropEvent* event)
{
    const auto band = bandAt(event->position(), false);
    const QString field = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(FieldMimeType)));
    // The data needs a two-character prefix and at least one name character: "M:NAME" gives a
    // master field named "NAME". Any prefix other than 'M' makes a detail field.
    if (!band || field.size() < 3)
        return;
    reportjobs::LayoutItem item;
    item.kind
        = field.startsWith(u'M') ? reportjobs::ItemKind::MasterField : reportjobs::ItemKind::DetailField;
    item.field = field.mid(2);
    const QPointF at = toMm(*band, event->position());
    // A new field is 40×5 mm at the snapped drop point: a drop at (12.3, 7.9) mm puts it at (12.5,
    // 8.0).
    item.rect = QRectF(snap(at.x()), snap(at.y()), 40, 5);
    addItem(*band, item);
    event->acceptProposedAction();
}

} // namespace quillmar::ui
