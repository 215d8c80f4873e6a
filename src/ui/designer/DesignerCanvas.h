#pragma once

#include "reportjobs/ReportLayout.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace quillmar::ui {

// The designer's drawing surface: the five bands one below the other, each followed by a
// bar with its name, and their items painted as they print. Items are selected, moved and
// resized with the mouse (or nudged with the arrow keys); dragging a band's bar changes the
// band's height. Fields dragged from the field list are dropped onto it. Edits the layout
// it is given in place.
class DesignerCanvas : public QWidget
{
    Q_OBJECT
public:
    static constexpr double Grid = 0.5; // mm; positions and sizes snap to it

    explicit DesignerCanvas(reportjobs::ReportLayout& layout, QWidget* parent = nullptr);

    // The band that new items go to: the band of the selection, or the band last clicked.
    reportjobs::BandKind currentBand() const { return m_band; }
    // The selected item of the current band, or -1.
    int selectedIndex() const { return m_index; }
    reportjobs::LayoutItem* selectedItem();
    void select(reportjobs::BandKind band, int index);

    // Adds an item to a band and selects it.
    void addItem(reportjobs::BandKind band, const reportjobs::LayoutItem& item);
    void deleteSelected();

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // Counts the user's gestures on the canvas (a press and the drag that follows it, a key,
    // an item added or deleted): the edits of one gesture are one undo step.
    int gesture() const { return m_gesture; }

    // Sizes follow the layout again after the page setup or a band height changed.
    void layoutResized();

    // Widget coordinates of an item's rectangle and of a band's top-left corner.
    QRectF itemRect(reportjobs::BandKind band, int index) const;
    QPointF bandOrigin(reportjobs::BandKind band) const;

    // The MIME type of a field dragged from the field list: "M:NAME" or "D:NAME".
    static const char* const FieldMimeType;

Q_SIGNALS:
    void selectionChanged();
    // The layout was edited through the canvas.
    void edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    // Handles of the selected item: corners and edge midpoints, clockwise from top-left.
    static constexpr int HandleCount = 8;

    double pxPerMm() const; // at the current zoom
    double basePxPerMm() const; // at zoom 1: the widget's resolution
    double bandTop(reportjobs::BandKind band) const;
    double barTop(reportjobs::BandKind band) const;
    double totalHeight() const;
    // The band whose area (or, with bars true, whose bar) lies under a point.
    std::optional<reportjobs::BandKind> bandAt(QPointF pos, bool bars) const;
    int itemAt(reportjobs::BandKind band, QPointF pos) const;
    int handleAt(QPointF pos) const;
    QRectF handleRect(int handle) const;
    QPointF toMm(reportjobs::BandKind band, QPointF pos) const;
    void moveSelectedToBandUnder();
    void updateSize();

    reportjobs::ReportLayout& m_layout;
    double m_zoom = 1.0;
    reportjobs::BandKind m_band = reportjobs::BandKind::Detail;
    int m_index = -1;

    Drag m_drag = Drag::None;
    int m_handle = -1;
    reportjobs::BandKind m_dragBand = reportjobs::BandKind::Detail;
    QPointF m_pressPos;
    QRectF m_pressRect; // mm, the item's rectangle (or band height in height()) at press
    bool m_moved = false;
    int m_gesture = 0;
};

// The text an item shows in the designer: texts and patterns as written, fields by name.
QString DesignText(const reportjobs::LayoutItem& item);

} // namespace quillmar::ui
