#include "shell/HeadlessLog.h"

#include "core/LogText.h"
#include "core/Settings.h"
#include "core/StateWords.h"
#include "engine/JobHistory.h"

#include <cstdio>

namespace {

// A row's state with its reason, as the log shows it.
QString ShownStatus(const StatusRow& row)
{
    const QString words = StateWords(row.state);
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

void HeadlessLog::follow(const Settings& settings)
{
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        connect(settings.slot(n), &SpoolerSlot::statusListChanged, this,
            [this, n, &settings] { statusListChanged(n, settings); });
        connect(settings.slot(n), &SpoolerSlot::rowStatusChanged, this,
            [this, n, &settings](int row) { rowStatusChanged(n, row, settings); });
    }
}

void HeadlessLog::printFailed(int slot, const QString& file, const QString& message)
{
    writeLine(QStringLiteral("Spooler %1: %2: %3").arg(slot).arg(EscapedForLog(file), message));
}

void HeadlessLog::slotMessage(int slot, const QString& message)
{
    writeLine(QStringLiteral("Spooler %1: %2").arg(slot).arg(message));
}

void HeadlessLog::historyLine(const JobOutcome& outcome)
{
    writeLine(QStringLiteral("geschiedenis: ") + QString::fromUtf8(JobHistory::toJsonLine(outcome)));
}

void HeadlessLog::statusListChanged(int slot, const Settings& settings)
{
    QHash<QString, QString>& logged = m_logged[static_cast<std::size_t>(slot - 1)];
    QHash<QString, QString> now;
    for (const StatusRow& row : settings.slot(slot)->statusList()) {
        const QString shown = ShownStatus(row);
        now.insert(row.file, shown);
        if (logged.value(row.file) != shown)
            writeLine(QStringLiteral("Spooler %1: %2: %3").arg(slot).arg(EscapedForLog(row.file), shown));
    }
    logged = now;
}

void HeadlessLog::rowStatusChanged(int slot, int row, const Settings& settings)
{
    const StatusRow status = settings.slot(slot)->statusList().value(row);
    const QString shown = ShownStatus(status);
    QString& logged = m_logged[static_cast<std::size_t>(slot - 1)][status.file];
    if (logged == shown)
        return;
    logged = shown;
    writeLine(QStringLiteral("Spooler %1: %2: %3").arg(slot).arg(EscapedForLog(status.file), shown));
}

void HeadlessLog::writeLine(const QString& line)
{
    QString oneLine = line;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(u'\n', u' ');
    oneLine.replace(u'\r', u' ');
    std::fprintf(stderr, "%s\n", EscapedForLog(oneLine).toLocal8Bit().constData());
    std::fflush(stderr);
}
