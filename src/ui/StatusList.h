#pragma once

#include "engine/StatusRows.h"

#include <QSet>
#include <QTreeWidget>

#include <functional>
#include <vector>

class QMenu;

namespace quillmar::ui {

// A slot's status list: one row per spool file with "Bestand", "Status" and, for a file that
// failed, the reason in "Melding". Rows appear in
// the order the cycle found the files; a click on a column header sorts by that column
// (again: the other way round), and rows that arrive later are not re-sorted by themselves.
class StatusList : public QTreeWidget
{
public:
    explicit StatusList(QWidget* parent = nullptr);

    // Shows the slot's rows. The same files as before only get their status texts updated,
    // so a sort the user made and the selection stay.
    void showRows(const QList<engine::StatusRow>& rows);
    // Shows the new status of one row of the slot's list (wherever a sort put it).
    void showRowStatus(int row, const engine::StatusRow& status);
    // How far the printing row of file has come, in "Melding" while it prints. False when no
    // row of file prints (a late report of a job that has ended).
    bool showProgress(const QString& file, const QString& text);
    // A double click anywhere on the list.
    void onDoubleClicked(std::function<void()> handler) { m_doubleClicked = std::move(handler); }
    // The file of the selected row; empty without one.
    QString selectedFile() const;

    // What the row's context menu offers: try a failing file again now, set a stuck file
    // aside into "niet afgedrukt", or show the file's pages (and, while it waits for the
    // user, decide there what becomes of it).
    enum class RowAction { Retry, Skip, Preview };
    void onRowAction(std::function<void(RowAction, const QString& file)> handler)
    {
        m_rowAction = std::move(handler);
    }
    // The context menu of the row at pos (viewport coordinates); nullptr where none applies.
    // The caller owns it.
    QMenu* rowMenu(const QPoint& pos);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void sortByColumn(int column);
    void showRow(QTreeWidgetItem* item, const engine::StatusRow& row);

    // The items by row of the slot's list, wherever a sort put them, and the items of rows
    // that print: a job's updates find their row without a search through a long list.
    std::vector<QTreeWidgetItem*> m_items;
    QSet<QTreeWidgetItem*> m_printing;
    // The latest progress, by file, shown while that file's row says it prints.
    QString m_progressFile;
    QString m_progressText;
    std::function<void()> m_doubleClicked;
    std::function<void(RowAction, const QString&)> m_rowAction;
};

} // namespace quillmar::ui
