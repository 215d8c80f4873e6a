#include "shell/HeadlessLog.h"

#include "core/Settings.h"
#include "engine/JobHistory.h"

#include <cstdio>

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
    }
}

void HeadlessLog::printFailed(int slot, const QString& file, const QString& message)
{
    writeLine(QStringLiteral("Spooler %1: %2: %3").arg(slot).arg(file, message));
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
        const QString shown = row.note.isEmpty() ? row.status : row.status + QStringLiteral(": ") + row.note;
        now.insert(row.file, shown);
        if (logged.value(row.file) != shown)
            writeLine(QStringLiteral("Spooler %1: %2: %3").arg(slot).arg(row.file, shown));
    }
    logged = now;
}

void HeadlessLog::writeLine(const QString& line)
{
    QString oneLine = line;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(u'\n', u' ');
    oneLine.replace(u'\r', u' ');
    std::fprintf(stderr, "%s\n", oneLine.toLocal8Bit().constData());
    std::fflush(stderr);
}
