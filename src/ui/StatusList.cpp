#include "ui/StatusList.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int RowIndexRole = Qt::UserRole;

// Draws the cells with a thin line below and to the right of each, as a grid.
class GridLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

StatusList::StatusList(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({ QStringLiteral("Bestand"), QStringLiteral("Status") });
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setItemDelegate(new GridLineDelegate(this));
    setColumnWidth(0, 117);
    setColumnWidth(1, 207);

    QHeaderView* head = header();
    head->setStretchLastSection(true);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    head->setSortIndicator(0, Qt::AscendingOrder);
    // Sorting happens on a header click only; QTreeWidget's own sorting would also re-sort
    // every row a cycle adds.
    connect(head, &QHeaderView::sectionClicked, this, [this](int column) { sortByColumn(column); });
    setToolTip(QStringLiteral(
        "Status voor map. Klik op refresh-knop voor \u00e9\u00e9nmalig ophalen of start de printmanager."));
}

void StatusList::sortByColumn(int column)
{
    // The header has already moved its indicator (and flipped it on a second click).
    sortItems(column, header()->sortIndicatorOrder());
}

void StatusList::showRows(const QList<StatusRow>& rows)
{
    bool sameFiles = topLevelItemCount() == rows.size();
    for (int i = 0; sameFiles && i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        const int row = item->data(0, RowIndexRole).toInt();
        sameFiles = row < rows.size() && rows[row].file == item->text(0);
    }
    if (sameFiles) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = topLevelItem(i);
            item->setText(1, rows[item->data(0, RowIndexRole).toInt()].status);
        }
        return;
    }
    clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem({ rows[i].file, rows[i].status });
        item->setData(0, RowIndexRole, i);
        items << item;
    }
    addTopLevelItems(items);
}

void StatusList::showRowStatus(int row, const QString& status)
{
    // Unsorted, the row is in its own place; sorted, it is looked for.
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || item->data(0, RowIndexRole).toInt() != row) {
        item = nullptr;
        for (int i = 0; i < topLevelItemCount() && !item; ++i) {
            if (topLevelItem(i)->data(0, RowIndexRole).toInt() == row)
                item = topLevelItem(i);
        }
    }
    if (item)
        item->setText(1, status);
}

void StatusList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (m_doubleClicked)
        m_doubleClicked();
}
