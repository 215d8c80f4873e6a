#pragma once

#include "core/SpoolerSlot.h"

#include <QTreeWidget>

#include <functional>

// A slot's status list: one row per spool file with "Bestand" and "Status". Rows appear in
// the order the cycle found the files; a click on a column header sorts by that column
// (again: the other way round), and rows that arrive later are not re-sorted by themselves.
class StatusList : public QTreeWidget
{
public:
    explicit StatusList(QWidget* parent = nullptr);

    // Shows the slot's rows. The same files as before only get their status texts updated,
    // so a sort the user made and the selection stay.
    void showRows(const QList<StatusRow>& rows);
    // Shows the new status of one row of the slot's list (wherever a sort put it).
    void showRowStatus(int row, const QString& status);
    // A double click anywhere on the list.
    void onDoubleClicked(std::function<void()> handler) { m_doubleClicked = std::move(handler); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void sortByColumn(int column);

    std::function<void()> m_doubleClicked;
};
