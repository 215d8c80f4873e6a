#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/SlotJobRequest.h"
#include "engine/SpoolManager.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>

#include <array>

namespace quillmar::engine {

void SpoolManager::ProcessSpoolers()
{
    // A request from inside the cycle (an event while a job runs) must not rebuild a list
    // under this cycle's feet: it runs after, and is not waited for.
    const bool asked = m_inCycle;
    beginCycle();
    if (!asked)
        waitForCycle();
}

void SpoolManager::waitForCycle()
{
    if (!m_inCycle)
        return;
    QEventLoop loop;
    connect(this, &SpoolManager::cycleFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

void SpoolManager::beginCycle()
{
    if (m_inCycle) {
        m_cycleAgain = true;
        return;
    }
    m_inCycle = true;
    m_stoppedDuringCycle = false;
    // Whatever was asked for before now is served by this cycle.
    m_requestedCycle.stop();

    m_timer.disarm();
    m_timer.reset();
    m_services.indicators.setActivity(core::Indicators::Activity::Active);
    m_settler.retryWhenServerIsBack();

    m_cycleMask.emplace(m_services.settings.GetScoop());
    m_openTest = platform::makeExclusiveOpenTest();
    m_writeWatch.readEvents();
    listSlots();
    printNext();
}

// Lists every active slot's folder, then takes the ready files round-robin across the slots,
// one file of each slot in turn and each slot's files in their own order: a backlog in one
// slot never holds up another.
void SpoolManager::listSlots()
{
    // Exactly once rests on the journal: while it cannot be written, nothing prints.
    m_journal.retry();
    reportJournal();
    std::array<std::deque<QueuedFile>, core::Settings::SlotCount> ready;
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        if (m_services.settings.SlotActive(n))
            listSlot(n, ready[static_cast<std::size_t>(n - 1)]);
    }
    for (bool any = true; any;) {
        any = false;
        for (std::deque<QueuedFile>& files : ready) {
            if (files.empty())
                continue;
            m_queue.push_back(std::move(files.front()));
            files.pop_front();
            any = true;
        }
    }
}

// Lists the slot's folder into its status list and adds its ready files to ready.
void SpoolManager::listSlot(int n, std::deque<QueuedFile>& ready)
{
    FolderScanner::Listing listing
        = m_scanner.list(n, m_services.settings.SlotFolder(n), *m_cycleMask, *m_openTest);
    m_settler.showOnRows(n, listing.rows);
    m_rows.setRows(n, listing.rows);
    if (!listing.dir)
        return;
    const QString journalFailure = m_journal.failure();
    QSet<QString> files;
    for (int i = 0; i < listing.names.size(); ++i) {
        files.insert(m_rows.rows(n).value(i).file);
        if (m_rows.rows(n).value(i).state != core::FileState::Ready)
            continue;
        QueuedFile queued { n, i, listing.names[i], listing.stamps[i], listing.dir, {} };
        if (!journalFailure.isEmpty())
            m_rows.setRowState(n, i, core::FileState::Failed, journalFailure);
        else if (goesNow(*m_services.settings.slot(n), i, queued))
            ready.push_back(std::move(queued));
    }
    m_choices.keepOnly(n, files);
}

bool SpoolManager::goesNow(const core::SpoolerSlot& slot, int row, QueuedFile& queued)
{
    if (!slot.asksUser())
        return true;
    const int n = slot.number();
    if (!m_userPresent) {
        if (!m_askingReported[static_cast<std::size_t>(n - 1)]) {
            m_askingReported[static_cast<std::size_t>(n - 1)] = true;
            QStringList options;
            if (slot.preview())
                options.append(QStringLiteral("\"Voorbeeld\""));
            if (slot.choosePrinter())
                options.append(QStringLiteral("\"Printer kiezen bij elke opdracht\""));
            m_services.messages.showMessage(
                QStringLiteral("Spooler %1: %2 %3 alleen met het venster; zonder venster wordt elk "
                               "bestand gewoon afgedrukt")
                    .arg(n)
                    .arg(options.join(QStringLiteral(" en ")),
                        options.size() > 1 ? QStringLiteral("werken") : QStringLiteral("werkt")));
        }
        return true;
    }
    const QString file = m_rows.rows(n).value(row).file;
    if (const JobChoice* choice = m_choices.choiceFor(n, file, queued.stamp)) {
        queued.choice = *choice;
        return true;
    }
    m_rows.setRowState(n, row, core::FileState::AwaitingUser);
    if (m_choices.wait(n, file, queued.stamp))
        Q_EMIT fileWaitsForUser(n, file);
    return false;
}

void SpoolManager::reportJournal()
{
    const QString failure = m_journal.failure();
    if (failure == m_journalReported)
        return;
    m_journalReported = failure;
    if (!failure.isEmpty())
        m_services.messages.showMessage(
            failure + QStringLiteral("; er wordt niets afgedrukt tot het weer kan"));
    else
        m_services.messages.showMessage(QStringLiteral("journaal %1 wordt weer geschreven")
                                            .arg(QDir::toNativeSeparators(m_journal.path())));
}

// One job at a time from the queue. A job runs on the job thread; its outcome comes back here
// and the next file goes.
void SpoolManager::printNext()
{
    while (!m_queue.empty()) {
        QueuedFile queued = std::move(m_queue.front());
        m_queue.pop_front();
        const int n = queued.slot;
        if (m_rows.rows(n).value(queued.row).state != core::FileState::Ready)
            continue;
        if (const QString failure = m_journal.failure(); !failure.isEmpty()) {
            reportJournal();
            m_rows.setRowState(n, queued.row, core::FileState::Failed, failure);
            continue;
        }
        // The very file the row was made for, opened once; everything that prints it
        // reads it through this handle.
        platform::SpoolFile file = queued.dir->openFile(queued.name);
        if (!file.isOpen() || !file.stamp().unchanged(queued.stamp)
            || m_openTest->heldByOthers(file.handle()) == platform::ExclusiveOpenTest::Answer::Held) {
            m_rows.setRowState(n, queued.row, core::FileState::BeingAdded);
            continue;
        }
        startJob(std::move(queued), std::move(file));
        return;
    }
    endCycle();
}

void SpoolManager::startJob(QueuedFile queued, platform::SpoolFile file)
{
    const int n = queued.slot;
    m_rows.setRowState(n, queued.row, core::FileState::Printing);
    // One job each; a file that fails waits for its retry while the others go on.
    JobOutcome outcome = m_settler.outcomeFor(n, file.path(), file.nameBytes());
    outcome.bytes = file.stamp().size;
    const platform::FileStamp printed = file.stamp();
    const QByteArray name = queued.name;
    const JobChoice choice = queued.choice;
    QString printer = m_services.settings.SlotPrinter(n);
    if (choice.kind == JobChoice::Kind::SavePdf) {
        // Until it is written, the outcome names only the folder.
        outcome.target = QDir::toNativeSeparators(QFileInfo(choice.pdfFile).absolutePath());
    } else if (!choice.printer.isEmpty()) {
        printer = choice.printer;
        outcome.target = printer;
    }
    m_runner.run(
        m_services, n, printer, name, std::move(file),
        [this, queued = std::move(queued), outcome = std::move(outcome), printed](const JobResult& result) {
            const QString shown = m_rows.rows(queued.slot).value(queued.row).file;
            m_settler.settle(queued.slot, queued.row, outcome, *queued.dir, queued.name, printed, result);
            // A choice holds for the file's retries; once it went out, it is done with.
            if (result.end == JobResult::End::Printed)
                m_choices.done(queued.slot, shown);
            printNext();
        },
        choice);
}

void SpoolManager::endCycle()
{
    m_openTest.reset();
    m_runner.endCycle();
    const bool stopped = m_stoppedDuringCycle;
    m_stoppedDuringCycle = false;
    if (stopped) {
        // The job's own indicator changes came in after Stop.
        m_services.indicators.setActivity(core::Indicators::Activity::Inactive);
    } else {
        const int rows = activeRowCount();
        const CycleTimer::Next next = rows > 0 ? CycleTimer::Next::Look
            : m_services.settings.GetPolling() ? CycleTimer::Next::Poll
                                               : CycleTimer::Next::Rest;
        m_timer.arm(m_settleMs, next, rows);
    }
    m_inCycle = false;
    if (m_cycleAgain) {
        m_cycleAgain = false;
        if (!stopped)
            m_requestedCycle.start();
    }
    Q_EMIT cycleFinished();
}

void SpoolManager::StartFadeTimer()
{
    settleTick();
    waitForCycle();
}

void SpoolManager::settleTick()
{
    m_timer.disarm();
    m_services.indicators.setActivity(core::Indicators::Activity::Inactive);
    switch (m_timer.next()) {
    case CycleTimer::Next::Rest:
        return;
    case CycleTimer::Next::Poll:
        m_timer.arm(pollingInterval(), CycleTimer::Next::Look);
        return;
    case CycleTimer::Next::Look:
        beginCycle();
        return;
    }
}

void SpoolManager::fadePrinted()
{
    if (IsRunning()) {
        requestCycle();
        return;
    }
    if (m_inCycle)
        return; // a refresh's cycle lists the rows anew
    m_settler.dropFadedRows();
}

int SpoolManager::activeRowCount() const
{
    int rows = 0;
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        if (!m_services.settings.SlotActive(n))
            continue;
        for (const StatusRow& row : m_rows.rows(n))
            rows += row.past ? 0 : 1;
    }
    return rows;
}

bool SpoolManager::PrintSpoolFile(const QString& printer, const platform::SpoolFile& file, int slot)
{
    const core::ActivityHiddenWhilePrinting hidden(m_services.indicators);
    return m_runner.printWith(
        SlotJobRequest(m_services.settings, slot, printer), file, LiveOutputPorts(m_services));
}

void SpoolManager::retryNow()
{
    m_settler.retryAll();
    beginCycle();
}

bool SpoolManager::skipFile(int slot, const QString& file, QString* error)
{
    if (!m_settler.skipFile(slot, file, error))
        return false;
    requestCycle();
    return true;
}

bool SpoolManager::reprint(const JobOutcome& outcome, QString* error, const JobChoice* choice)
{
    const QString path = m_settler.reprint(outcome, error);
    if (path.isEmpty())
        return false;
    if (choice) {
        if (const std::optional<platform::FileStamp> stamp = platform::StampOfPath(path))
            m_choices.decideAhead(outcome.slot, QFileInfo(path).fileName(), *stamp, *choice);
    }
    requestCycle();
    return true;
}

bool SpoolManager::decide(int slot, const QString& file, const JobChoice& choice, QString* error)
{
    if (!m_choices.waiting(slot, file)) {
        *error = QStringLiteral("%1 wacht niet meer op een keuze").arg(file);
        return false;
    }
    if (choice.kind == JobChoice::Kind::Skip) {
        if (!skipFile(slot, file, error))
            return false;
        m_choices.done(slot, file);
        return true;
    }
    m_choices.decide(slot, file, choice);
    requestCycle();
    return true;
}

} // namespace quillmar::engine
