/*
 * Undoes and redoes one layout change by handing a whole before or after snapshot to the restore
 * callback. Merging keeps this step's before state and takes the newer step's after state.
 */
#include "ui/designer/LayoutEdit.h"

namespace quillmar::ui {

LayoutEdit::LayoutEdit(LayoutState before, LayoutState after, QString key, Restore restore)
    : m_before(std::move(before))
    , m_after(std::move(after))
    , m_key(std::move(key))
    , m_restore(std::move(restore))
{ }

void LayoutEdit::undo()
{
    m_restore(m_before);
}

void LayoutEdit::redo()
{
    if (m_done) {
        m_done = false;
        return;
    }
    m_restore(m_after);
}

bool LayoutEdit::mergeWith(const QUndoCommand* other)
{
    // QUndoStack only merges commands whose id() values are equal, and this class always uses 1.
    const auto* edit = static_cast<const LayoutEdit*>(other);
    if (m_key.isEmpty() || edit->m_key != m_key)
        return false;
    m_after = edit->m_after;
    setObsolete(m_after.layout == m_before.layout);
    return true;
}

} // namespace quillmar::ui
