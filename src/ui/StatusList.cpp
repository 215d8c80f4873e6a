/*
 * Shows one slot's status rows in three columns, "Bestand", "Status" and "Melding", with file,
 * state words and note. m_items holds the item for each row index, so a single-row update finds
 * its item after the user has sorted the list. m_printing holds the items in the Printing state,
 * which showProgress writes into. The context menu reports Preview, Retry or Skip for a file
 * through m_rowAction, and a double click calls m_doubleClicked.
 */
#include "ui/StatusList.h"

#include "core/StateWords.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace quillmar::ui {

namespace {

// These values are stored on column 0 of each item: the row's index in the last row list, its past
// flag, and its state as an int.
constexpr int RowIndexRole = Qt::UserRole;
constexpr int PastRole = Qt::UserRole + 1;
constexpr int StateRole = Qt::UserRole + 2;

// Draws the cells with a thin line below and to the right of each, as a grid.
class GridLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base delegate paints the cell first, and the grid lines go on top in the Midlight
    // colour. The painter is saved and restored so the pen does not carry over to other painting.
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
    setColumnCount(3);
    setHeaderLabels({ QStringLiteral("Bestand"), QStringLiteral("Status"), QStringLiteral("Melding") });
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setItemDelegate(new GridLineDelegate(this));
    // "Melding" takes what the first two leave; its text is also the row's tooltip.
    setColumnWidth(0, 85);
    setColumnWidth(1, 112);

    QHeaderView* head = header();
    head->setStretchLastSection(true);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    head->setSortIndicator(0, Qt::AscendingOrder);
    // Sorting happens on a header click only; QTreeWidget's own sorting would also re-sort
    // every row a cycle adds.
    connect(head, &QHeaderView::sectionClicked, this, [this](int column) { sortByColumn(column); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // rowMenu returns null for empty space and for past rows, so no menu opens there. The menu is
    // deleted once exec returns.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = rowMenu(pos)) {
            menu->exec(viewport()->mapToGlobal(pos));
            delete menu;
        }
    });
    setToolTip(QStringLiteral(
        "Status voor map. Klik op refresh-knop voor \u00e9\u00e9nmalig ophalen of start de printmanager."));
}

void StatusList::sortByColumn(int column)
{
    // The header has already moved its indicator (and flipped it on a second click).
    sortItems(column, header()->sortIndicatorOrder());
}

// When the item count equals the row count and each item's stored index points to a row with the
// same file name, the items are updated in place, which keeps the user's sort order. For example,
// rows [a, b] shown sorted as [b(1), a(0)] count as the same files. Any other difference rebuilds
// the whole list in the given order.
void StatusList::showRows(const QList<engine::StatusRow>& rows)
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
            showRow(item, rows[item->data(0, RowIndexRole).toInt()]);
        }
        return;
    }
    // m_items and m_printing hold pointers to items that clear() deletes, so they are emptied
    // together with it.
    m_items.clear();
    m_printing.clear();
    clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setData(0, RowIndexRole, i);
        showRow(item, rows[i]);
        items << item;
    }
    // After the rebuild, m_items[i] is the item for row i, whatever order a later sort gives the
    // items.
    m_items.assign(items.cbegin(), items.cend());
    addTopLevelItems(items);
}

void StatusList::showRow(QTreeWidgetItem* item, const engine::StatusRow& row)
{
    item->setText(0, row.file);
    item->setText(1, core::StateWords(row.state));
    item->setData(0, StateRole, static_cast<int>(row.state));
    if (row.state == core::FileState::Printing)
        m_printing.insert(item);
    else
        m_printing.remove(item);
    // The progress text replaces the note only for a printing row with no note whose file matches
    // the last showProgress call.
    const bool progress
        = row.state == core::FileState::Printing && row.note.isEmpty() && row.file == m_progressFile;
    item->setText(2, progress ? m_progressText : row.note);
    item->setData(0, PastRole, row.past);
    // Every column gets the same tooltip, which is empty when the row has no note.
    const QString tip = row.note.isEmpty() ? QString() : row.file + QStringLiteral(": ") + row.note;
    for (int column = 0; column < columnCount(); ++column)
        item->setToolTip(column, tip);
}

// The file and text are remembered, so a row that turns to Printing later picks up this text in
// showRow. Every printing item with that file name is updated. The result tells whether any row
// showed the text.
bool StatusList::showProgress(const QString& file, const QString& text)
{
    m_progressFile = file;
    m_progressText = text;
    bool shown = false;
    for (QTreeWidgetItem* item : std::as_const(m_printing)) {
        if (item->text(0) == file) {
            item->setText(2, text);
            shown = true;
        }
    }
    return shown;
}

QString StatusList::selectedFile() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    // With single selection, the first selected item is the only one. An empty string means
    // nothing is selected.
    return items.isEmpty() ? QString() : items.first()->text(0);
}

QMenu* StatusList::rowMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = itemAt(pos);
    if (!item || item->data(0, PastRole).toBool())
        return nullptr;
    const QString file = item->text(0);
    const auto state = static_cast<core::FileState>(item->data(0, StateRole).toInt());
    auto* menu = new QMenu(this);
    QAction* retry = menu->addAction(QStringLiteral("Opnieuw afdrukken"));
    // Retry only for a failed file. Skip for any state but printed or printing. Preview also
    // excludes printed-not-removed files and files that are not plain files.
    retry->setEnabled(state == core::FileState::Failed);
    QAction* skip = menu->addAction(QStringLiteral("Overslaan"));
    skip->setEnabled(state != core::FileState::Printed && state != core::FileState::Printing);
    QAction* preview = menu->addAction(QStringLiteral("Voorbeeld"));
    preview->setEnabled(state != core::FileState::Printed && state != core::FileState::Printing
        && state != core::FileState::PrintedNotRemoved && state != core::FileState::NotAPlainFile);
    // The file name is captured by value, and each action does nothing while no row-action
    // callback is set.
    connect(preview, &QAction::triggered, this, [this, file] {
        if (m_rowAction)
            m_rowAction(RowAction::Preview, file);
    });
    connect(retry, &QAction::triggered, this, [this, file] {
        if (m_rowAction)
            m_rowAction(RowAction::Retry, file);
    });
    connect(skip, &QAction::triggered, this, [this, file] {
        if (m_rowAction)
            m_rowAction(RowAction::Skip, file);
    });
    return menu;
}

void StatusList::showRowStatus(int row, const engine::StatusRow& status)
{
    // A sort moves the items, but each keeps its row.
    if (row >= 0 && static_cast<std::size_t>(row) < m_items.size())
        showRow(m_items[static_cast<std::size_t>(row)], status);
}

void StatusList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handling runs first. The callback then fires on any double click, including one on
    // empty space.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (m_doubleClicked)
        m_doubleClicked();
}

} // namespace quillmar::ui
