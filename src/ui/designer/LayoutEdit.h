#pragma once

#include "reportjobs/ReportLayout.h"

#include <QString>
#include <QUndoCommand>

#include <functional>

namespace quillmar::ui {

// The layout with the item that was selected in it, as one undo step leaves it.
struct LayoutState
{
    reportjobs::ReportLayout layout;
    reportjobs::BandKind band = reportjobs::BandKind::Detail;
    int index = -1;
};

// One change of the designer's layout as an undo step: the state before and after it.
// Consecutive changes of one gesture (the moves of one drag, the digits typed into one
// field) carry the same key and merge into one step; an empty key never merges. A step whose
// merged changes add up to nothing drops out of the history.
class LayoutEdit : public QUndoCommand
{
public:
    using Restore = std::function<void(const LayoutState&)>;

    LayoutEdit(LayoutState before, LayoutState after, QString key, Restore restore);

    void undo() override;
    void redo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    LayoutState m_before;
    LayoutState m_after;
    QString m_key;
    Restore m_restore;
    bool m_done = true; // pushed after the change was made: the first redo has nothing to do
};

} // namespace quillmar::ui
