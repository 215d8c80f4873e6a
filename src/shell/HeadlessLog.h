#pragma once

#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/JobOutcome.h"
#include "engine/StatusRows.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>

namespace quillmar::shell {

// The headless program's only output: one line on standard error for every message and
// for every change of a spool file's status.
//   quillmar: <message>
//   Spooler <n>: <file>: <status or error>[: <reason in words>]
//   geschiedenis: <the outcome's line of the job history, its result in words>
class HeadlessLog : public QObject, public core::UserMessages
{
    Q_OBJECT
public:
    explicit HeadlessLog(QObject* parent = nullptr);

    void showMessage(const QString& text) override;
    // Logs the status changes of every slot's list from now on.
    void follow(const engine::StatusRows& rows);
    void printFailed(int slot, const QString& file, const QString& message);
    void slotMessage(int slot, const QString& message);
    void historyLine(const engine::JobOutcome& outcome);

private:
    void rowsChanged(int slot, const engine::StatusRows& rows);
    void rowChanged(int slot, int row, const engine::StatusRows& rows);
    static void writeLine(const QString& line);

    // Per slot: the status last logged for each file of its list.
    std::array<QHash<QString, QString>, core::Settings::SlotCount> m_logged;
};

} // namespace quillmar::shell
