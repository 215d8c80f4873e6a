/*
 * Keeps one row list per slot at index slot − 1; setRows emits rowsChanged and setRowState emits
 * rowChanged. An out-of-range slot or row changes nothing and emits nothing.
 */
#include "engine/StatusRows.h"

namespace quillmar::engine {

const QList<StatusRow>& StatusRows::rows(int slot) const
{
    // A shared empty list lets an out-of-range slot still return a reference.
    static const QList<StatusRow> none;
    return slot >= 1 && slot <= SlotCount ? m_rows[static_cast<std::size_t>(slot - 1)] : none;
}

void StatusRows::setRows(int slot, const QList<StatusRow>& rows)
{
    if (slot < 1 || slot > SlotCount)
        return;
    m_rows[static_cast<std::size_t>(slot - 1)] = rows;
    Q_EMIT rowsChanged(slot);
}

void StatusRows::setRowState(int slot, int row, core::FileState state, const QString& reason)
{
    if (slot < 1 || slot > SlotCount)
        return;
    QList<StatusRow>& rows = m_rows[static_cast<std::size_t>(slot - 1)];
    if (row < 0 || row >= rows.size())
        return;
    rows[row].changeTo(state, reason);
    Q_EMIT rowChanged(slot, row);
}

} // namespace quillmar::engine
