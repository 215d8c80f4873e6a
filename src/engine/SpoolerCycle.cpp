#include "core/Indicators.h"
#include "core/Settings.h"
#include "engine/FileArchive.h"
#include "engine/SpoolFolder.h"
#include "engine/SpoolManager.h"
#include "engine/StatusTexts.h"
#include "platform/ExclusiveOpen.h"
#include "platform/FailureWords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

void SpoolManager::ProcessSpoolers()
{
    // A request from inside the cycle (the event processing below, or an output path that
    // runs the event loop) must not rebuild a list under this cycle's feet: it runs after.
    if (m_inCycle) {
        m_cycleAgain = true;
        return;
    }
    m_inCycle = true;
    auto endOfCycle = qScopeGuard([this] { m_inCycle = false; });
    // Whatever was asked for before now is served by this cycle.
    m_requestedCycle.stop();

    m_timer.disarm();
    m_timer.setPending(0);
    m_services.indicators.setActivity(Indicators::Activity::Active);
    // Once, so that the window draws the indicator before the work starts.
    QCoreApplication::processEvents();
    retryWhenServerIsBack();

    Settings& settings = m_services.settings;
    const SpoolMask mask(settings.GetScoop());
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        if (!settings.SlotActive(n))
            continue;
        SpoolerSlot& slot = *settings.slot(n);
        scanSlot(slot, mask);
        printFirstReady(slot);
    }

    const int rows = activeRowCount();
    m_timer.arm(SettleMs, rows == 0 && settings.GetPolling() ? -1 : rows);

    endOfCycle.dismiss();
    m_inCycle = false;
    if (m_cycleAgain) {
        m_cycleAgain = false;
        m_requestedCycle.start();
    }
    Q_EMIT cycleFinished();
}

void SpoolManager::StartFadeTimer()
{
    m_timer.disarm();
    m_services.indicators.setActivity(Indicators::Activity::Inactive);
    switch (m_timer.pending()) {
    case 0:
        return;
    case -1:
        m_timer.arm(m_services.settings.FInterval(), 1);
        return;
    default:
        ProcessSpoolers();
    }
}

void SpoolManager::scanSlot(SpoolerSlot& slot, const SpoolMask& mask)
{
    const int n = slot.number();
    const std::unique_ptr<ExclusiveOpenTest> openTest = makeExclusiveOpenTest();
    QList<StatusRow> rows;
    QList<QFileInfo> present;
    for (const SpoolEntry& entry : listSpoolFolder(m_services.settings.SlotFolder(n), mask)) {
        // The folders where printed and skipped files are kept are no spool files.
        if (entry.info.isDir() && FileArchive::isOwnFolder(entry.name))
            continue;
        StatusRow row { entry.name, StatusText::BeingAdded };
        if (m_undeleted.isUnchanged(n, entry.info))
            row.status = StatusText::PrintedNotRemoved;
        else if (entry.size32() > 0 && openTest->opensExclusively(entry.info.filesystemFilePath()))
            row.status = StatusText::Ready;
        rows.append(row);
        present.append(entry.info);
    }
    m_undeleted.keepOnly(n, present);
    showWaitingFailures(n, rows);
    showRecentlyPrinted(n, rows);
    slot.setStatusList(rows);
}

void SpoolManager::printFirstReady(SpoolerSlot& slot)
{
    const int n = slot.number();
    const QList<StatusRow>& rows = slot.statusList();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].status != StatusText::Ready)
            continue;
        const QString file = rows[i].file;
        slot.setRowStatus(i, StatusText::Printing);
        const QString path = QDir(m_services.settings.SlotFolder(n)).filePath(file);
        const JobOutcome outcome = outcomeFor(n, path);
        // A failure leaves the file for a later retry (RetrySchedule).
        try {
            if (!printRow(slot, path)) {
                finishFailed(slot, i, outcome, {}, {}, false, false);
                return;
            }
        } catch (const ExplainedError& e) {
            finishFailed(slot, i, outcome, QString::fromUtf8(e.what()), QString::fromStdString(e.words()),
                e.cause() == ExplainedError::Cause::ServerUnreachable, true);
            return;
        } catch (const std::exception& e) {
            finishFailed(slot, i, outcome, QString::fromUtf8(e.what()), {}, false, true);
            return;
        } catch (...) {
            finishFailed(slot, i, outcome, {}, {}, false, true);
            return;
        }
        finishPrinted(slot, i, outcome, path);
        return;
    }
}

bool SpoolManager::printRow(SpoolerSlot& slot, const QString& path)
{
    const int n = slot.number();
    const QString printer = m_services.settings.SlotPrinter(n);
    if (m_services.settings.GetUseReport() && m_reportJobPrinter && m_reportJobPrinter(printer, path, n))
        return true;
    return PrintSpoolFile(printer, path, n);
}

bool SpoolManager::PrintSpoolFile(const QString& printer, const QString& path, int slot)
{
    const SpoolerSlot* s = m_services.settings.slot(slot);
    if (!s)
        return false;
    switch (s->outputMode()) {
    case OutputMode::Raw:
        return m_outputPaths.raw(m_services, printer, path, slot);
    case OutputMode::Rtf:
        return m_outputPaths.formatted(m_services, printer, path, slot, false);
    case OutputMode::Pdf:
        return m_outputPaths.formatted(m_services, printer, path, slot, true);
    case OutputMode::None:
        break;
    }
    return false;
}

int SpoolManager::activeRowCount() const
{
    int rows = 0;
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        if (!m_services.settings.SlotActive(n))
            continue;
        for (const StatusRow& row : m_services.settings.slot(n)->statusList())
            rows += row.past ? 0 : 1;
    }
    return rows;
}
