#pragma once

#include "core/FileState.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

namespace quillmar::engine {

// One row of a slot's status list: a file name without folder, its state and the reason
// for it in words ("Melding": why a file failed, what the output remarked).
struct StatusRow
{
    QString file;
    core::FileState state = core::FileState::BeingAdded;
    QString note = {};
    // A file printed a moment ago and gone from the folder, still shown so that the user
    // sees it went out; not a file to wait for.
    bool past = false;
    bool operator==(const StatusRow&) const = default;

    // The one way a row's state changes: always with its reason (empty for none).
    void changeTo(core::FileState next, const QString& reason = {})
    {
        state = next;
        note = reason;
    }
};

// The live status list of each of the five slots: rebuilt by every cycle, changed row by row
// as files go their way, never stored. The engine writes it on its thread; the window and the
// log follow its signals.
class StatusRows : public QObject
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 5;

    using QObject::QObject;

    // The rows of slot n (1 to 5); none outside that range.
    const QList<StatusRow>& rows(int slot) const;
    void setRows(int slot, const QList<StatusRow>& rows);
    // Changes one row's state, with its reason; nothing for a row that is not there.
    void setRowState(int slot, int row, core::FileState state, const QString& reason = {});

Q_SIGNALS:
    void rowsChanged(int slot); // the slot's rows replaced
    void rowChanged(int slot, int row); // one row's state changed

private:
    std::array<QList<StatusRow>, SlotCount> m_rows;
};

} // namespace quillmar::engine
