/*
 * Turns the headless run's messages and status changes into single lines on standard error. follow
 * hooks a StatusRows list's signals to rowsChanged and rowChanged, which compare each file's shown
 * status with m_logged, the text last logged for that file, so only changes are written. m_logged
 * is indexed by slot minus one, so slots run from 1 to SlotCount. writeLine is the single way out
 * for every line.
 */
#include "shell/HeadlessLog.h"

#include "core/LogText.h"
#include "core/Settings.h"
#include "core/StateWords.h"
#include "engine/JobHistory.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace quillmar::shell {

namespace {

// A row's state with its reason, as the log shows it.
QString ShownStatus(const engine::StatusRow& row)
{
    const QString words = core::StateWords(row.state);
    return row.note.isEmpty() ? words : words + QStringLiteral(": ") + row.note;
}

} // namespace

HeadlessLog::HeadlessLog(QObject* parent)
    : QObject(parent)
{ }

void HeadlessLog::showMessage(const QString& text)
{
    writeLine(QStringLiteral("quillmar: ") + text);
}

void HeadlessLog::follow(const engine::StatusRows& rows)
{
    connect(
        &rows, &engine::StatusRows::rowsChanged, this, [this, &rows](int slot) { rowsChanged(slot, rows); });
    connect(&rows, &engine::StatusRows::rowChanged, this,
        [this, &rows](int slot, int row) { rowChanged(slot, row, rows); });
}

void HeadlessLog::printFailed(int slot, const QString& file, const QString& message)
{
    writeLine(QStringLiteral("Spooler %1: %2: %3").arg(slot).arg(core::EscapedForLog(file), message));
}

void HeadlessLog::slotMessage(int slot, const QString& message)
{
    writeLine(QStringLiteral("Spooler %1: %2").arg(slot).arg(message));
}

void HeadlessLog::historyLine(const engine::JobOutcome& outcome)
{
    // The history file keeps its fixed key for the result; whoever reads the log reads the
    // words the window shows.
    QJsonObject line = QJsonDocument::fromJson(engine::JobHistory::toJsonLine(outcome)).object();
    // QJsonObject::insert replaces the value when the key is already present, so the history's own
    // result value gives way to the words the window shows.
    line.insert(QStringLiteral("resultaat"), core::ResultWords(outcome.result));
    writeLine(QStringLiteral("geschiedenis: ")
        + QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
}

void HeadlessLog::rowsChanged(int slot, const engine::StatusRows& rows)
{
    QHash<QString, QString>& logged = m_logged[static_cast<std::size_t>(slot - 1)];
    QHash<QString, QString> now;
    for (const engine::StatusRow& row : rows.rows(slot)) {
        const QString shown = ShownStatus(row);
        now.insert(row.file, shown);
        if (logged.value(row.file) != shown)
            writeLine(
                QStringLiteral("Spooler %1: %2: %3").arg(slot).arg(core::EscapedForLog(row.file), shown));
    }
    // Files no longer in the list drop out here, so a file that comes back is logged again even
    // with an unchanged status.
    logged = now;
}

void HeadlessLog::rowChanged(int slot, int row, const engine::StatusRows& rows)
{
    const engine::StatusRow status = rows.rows(slot).value(row);
    const QString shown = ShownStatus(status);
    // A file seen for the first time is entered with an empty text, so its first non-empty status
    // always differs and is written.
    QString& logged = m_logged[static_cast<std::size_t>(slot - 1)][status.file];
    if (logged == shown)
        return;
    logged = shown;
    writeLine(QStringLiteral("Spooler %1: %2: %3").arg(slot).arg(core::EscapedForLog(status.file), shown));
}

void HeadlessLog::writeLine(const QString& line)
{
    QString oneLine = line;
    // The pair is replaced first so that a Windows line end becomes one space, not two: "a\r\nb"
    // gives "a b".
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(u'\n', u' ');
    oneLine.replace(u'\r', u' ');
    // Flushed after each line, so a line is out before the next event is handled.
    std::fprintf(stderr, "%s\n", core::EscapedForLog(oneLine).toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace quillmar::shell
