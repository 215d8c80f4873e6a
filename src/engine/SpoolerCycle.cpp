#include "core/Indicators.h"
#include "core/JobCheckpoint.h"
#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "engine/FileArchive.h"
#include "engine/JobServices.h"
#include "engine/JournalledSpooler.h"
#include "engine/SpoolManager.h"
#include "engine/SpoolMask.h"
#include "engine/StatusTexts.h"
#include "platform/FailureWords.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>

#include <cstdlib>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Running as root, a file is printed only when its owner could have put it into the folder
// (root, or a user with write and search permission on the folder) and it has no other
// name: a hard link made by a folder's writer to a file they cannot read (another user's
// file, a system file) would otherwise make root print it. Other users cannot give a file
// away to someone else, so the owner is the writer.
bool trustedAsRoot(const SpoolDirectory& dir, const FileStamp& stamp)
{
#ifdef _WIN32
    Q_UNUSED(dir);
    Q_UNUSED(stamp);
    return true;
#else
    if (::geteuid() != 0)
        return true;
    return stamp.links <= 1 && dir.ownerCouldWrite(stamp.owner);
#endif
}

const QString FolderBack = QStringLiteral("de map is er weer en wordt weer bewaakt");

// A folder found under a slot's path in place of the one the manager took is that folder made
// anew (deleted and created again) when it lies at the same place, every link resolved, and
// belongs to the same owner or to us. A link to another folder, or a folder that another user
// made there, is not taken: root would print and delete files it was never meant to.
bool madeAnew(
    const FileStamp& before, const QString& realPathBefore, const FileStamp& now, const QString& realPathNow)
{
    if (realPathNow.isEmpty() || realPathNow != realPathBefore)
        return false;
#ifdef _WIN32
    Q_UNUSED(before);
    Q_UNUSED(now);
    return true;
#else
    return now.owner == before.owner || now.owner == ::geteuid();
#endif
}

} // namespace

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
    m_timer.setPending(0);
    m_services.indicators.setActivity(Indicators::Activity::Active);
    retryWhenServerIsBack();

    m_cycleMask.emplace(m_services.settings.GetScoop());
    m_openTest = makeExclusiveOpenTest();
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
    std::array<std::deque<QueuedFile>, Settings::SlotCount> ready;
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        if (m_services.settings.SlotActive(n))
            processSlot(*m_services.settings.slot(n), *m_cycleMask, *m_openTest,
                ready[static_cast<std::size_t>(n - 1)]);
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
    Settings& settings = m_services.settings;
    while (!m_queue.empty()) {
        QueuedFile queued = std::move(m_queue.front());
        m_queue.pop_front();
        SpoolerSlot& slot = *settings.slot(queued.slot);
        if (slot.statusList().value(queued.row).status != StatusText::Ready)
            continue;
        if (const QString failure = m_journal.failure(); !failure.isEmpty()) {
            reportJournal();
            slot.setRowStatus(queued.row, StatusText::Failed, failure);
            continue;
        }
        // The very file the row was made for, opened once; everything that prints it
        // reads it through this handle.
        SpoolFile file = queued.dir->openFile(queued.name);
        if (!file.isOpen() || !file.stamp().unchanged(queued.stamp)
            || m_openTest->heldByOthers(file.handle()) == ExclusiveOpenTest::Answer::Held) {
            slot.setRowStatus(queued.row, StatusText::BeingAdded);
            continue;
        }
        startJob(std::move(queued), std::move(file));
        return;
    }
    endCycle();
}

void SpoolManager::endCycle()
{
    m_openTest.reset();
    m_jobServices.reset();
    const bool stopped = m_stoppedDuringCycle;
    m_stoppedDuringCycle = false;
    if (stopped) {
        // The job's own indicator changes came in after Stop.
        m_services.indicators.setActivity(Indicators::Activity::Inactive);
    } else {
        const int rows = activeRowCount();
        m_timer.arm(m_settleMs, rows == 0 && m_services.settings.GetPolling() ? -1 : rows);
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
    m_services.indicators.setActivity(Indicators::Activity::Inactive);
    switch (m_timer.pending()) {
    case 0:
        return;
    case -1:
        m_timer.arm(pollingInterval(), 1);
        return;
    default:
        beginCycle();
    }
}

std::optional<SpoolDirectory> SpoolManager::openFolder(SpoolerSlot& slot)
{
    const int n = slot.number();
    SlotState& state = m_slots[static_cast<std::size_t>(n - 1)];
    const QString path = m_services.settings.SlotFolder(n);
    std::optional<SpoolDirectory> dir = SpoolDirectory::open(path);
    state.looked = dir ? std::optional<FileStamp>(dir->identity()) : std::nullopt;
    if (!dir) {
        if (m_running && state.folder && !state.gone) {
            state.gone = true;
            Q_EMIT folderNotice(n, path,
                QStringLiteral("de map is verdwenen; zodra ze er weer is, wordt ze weer bewaakt en "
                               "afgedrukt"));
        }
        return dir;
    }
    const QString realPath = QFileInfo(path).canonicalFilePath();
    if (!state.folder) {
        takeFolder(n, *dir, realPath);
    } else if (!state.folder->sameFile(dir->identity())) {
        if (!madeAnew(*state.folder, state.realPath, dir->identity(), realPath)) {
            // Someone who may write the folder's parent swapped the folder (for a link to
            // another one, say): nothing is printed or deleted there until the next start.
            if (!state.swapReported) {
                state.swapReported = true;
                Q_EMIT folderNotice(n, dir->folder(),
                    QStringLiteral("de map is sinds de start vervangen door een andere; er wordt niets "
                                   "uit afgedrukt tot de printmanager opnieuw start"));
            }
            return std::nullopt;
        }
        takeFolder(n, *dir, realPath);
        Q_EMIT folderNotice(n, path, FolderBack);
    } else if (state.gone) {
        state.gone = false;
        // Moved away and back, or made anew on the inode of the one that went.
        Q_EMIT folderNotice(n, path, FolderBack);
    }
    watchAgain(path);
    return dir;
}

void SpoolManager::takeFolder(int slot, const SpoolDirectory& dir, const QString& realPath)
{
    SlotState& state = m_slots[static_cast<std::size_t>(slot - 1)];
    const bool another = state.folder.has_value();
    state.folder = dir.identity();
    state.realPath = realPath;
    state.swapReported = false;
    state.gone = false;
    state.seen.clear();
    if (another && m_running) {
        // The watches were on the folder that went.
        m_writeWatch.forget(dir.folder());
        m_watcher->removePath(dir.folder());
    }
}

void SpoolManager::watchAgain(const QString& folder)
{
    if (!m_running)
        return;
    m_writeWatch.watch(folder);
    if (!m_services.settings.GetPolling() && !m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
}

void SpoolManager::checkFolders()
{
    bool changed = false;
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        const QString folder = m_services.settings.SlotFolder(n);
        if (!m_services.settings.SlotActive(n) || folder.isEmpty())
            continue;
        std::optional<FileStamp> now = StampOfPath(folder);
        if (now && now->kind != FileStamp::Kind::Directory)
            now.reset();
        const std::optional<FileStamp>& looked = m_slots[static_cast<std::size_t>(n - 1)].looked;
        changed = changed || now.has_value() != looked.has_value() || (now && !now->sameFile(*looked));
    }
    if (changed)
        requestCycle();
}

void SpoolManager::processSlot(
    SpoolerSlot& slot, const SpoolMask& mask, ExclusiveOpenTest& openTest, std::deque<QueuedFile>& ready)
{
    const int n = slot.number();
    SlotState& state = m_slots[static_cast<std::size_t>(n - 1)];
    state.names.clear();
    state.stamps.clear();
    std::optional<SpoolDirectory> opened = openFolder(slot);
    const std::shared_ptr<const SpoolDirectory> dir
        = opened ? std::make_shared<const SpoolDirectory>(std::move(*opened)) : nullptr;
    QList<StatusRow> rows;
    QSet<QByteArray> present;
    QSet<QPair<quint64, quint64>> files;
    if (dir) {
        for (const SpoolDirectory::Entry& entry : dir->entries()) {
            const QString name = QFile::decodeName(entry.name);
            if (!mask.matches(name))
                continue;
            // The folders where printed and skipped files are kept are no spool files.
            if (entry.stamp.kind == FileStamp::Kind::Directory && FileArchive::isOwnFolder(name))
                continue;
            rows.append({ name, rowStatus(n, *dir, entry, openTest) });
            state.names.append(entry.name);
            state.stamps.append(entry.stamp);
            present.insert(entry.name);
            files.insert({ entry.stamp.device, entry.stamp.inode });
        }
        m_journal.keepOnly(n, files);
    }
    state.seen.removeIf([&](const auto& it) { return !present.contains(it.key()); });
    showWaitingFailures(n, rows);
    showRecentlyPrinted(n, rows);
    slot.setStatusList(rows);
    if (dir)
        queueReadyRows(slot, dir, ready);
}

QString SpoolManager::rowStatus(
    int slot, const SpoolDirectory& dir, const SpoolDirectory::Entry& entry, ExclusiveOpenTest& openTest)
{
    const FileStamp& stamp = entry.stamp;
    switch (stamp.kind) {
    case FileStamp::Kind::Directory:
        return StatusText::BeingAdded;
    case FileStamp::Kind::Other:
        return StatusText::NotAPlainFile;
    case FileStamp::Kind::Regular:
        break;
    }
    if (!trustedAsRoot(dir, stamp))
        return StatusText::NotAPlainFile;
    if (stamp.size <= 0)
        return StatusText::BeingAdded;
    if (const auto journalled = m_journal.entryOf(stamp)) {
        PrintJournal::State known = journalled->state;
        if (known == PrintJournal::State::Sending) {
            // The manager ended while the file's job was on its way: the server tells.
            switch (settleServerJob(*journalled)) {
            case ServerJobSettled::Unknown:
                return StatusText::BeingAdded;
            case ServerJobSettled::PrintAnew:
                return readyStatus(slot, dir, entry.name, openTest);
            case ServerJobSettled::Printed:
                known = PrintJournal::State::Printed;
                break;
            case ServerJobSettled::Kept:
                known = PrintJournal::State::Undeleted;
                break;
            }
        }
        if (known == PrintJournal::State::Undeleted)
            return StatusText::PrintedNotRemoved;
        // Its job was accepted, but the manager ended before the file went: it goes now.
        switch (dir.removeIfSame(entry.name, stamp)) {
        case SpoolDirectory::Removal::Removed:
        case SpoolDirectory::Removal::Gone:
            m_journal.forget(stamp);
            return StatusText::Printed;
        case SpoolDirectory::Removal::Failed:
            m_journal.record(PrintJournal::State::Undeleted, slot, entry.name, stamp);
            return StatusText::PrintedNotRemoved;
        case SpoolDirectory::Removal::Replaced:
            break; // changed this very moment: a new job
        }
    }
    return readyStatus(slot, dir, entry.name, openTest);
}

// A file that the journal does not hold back: ready once its writer is done with it.
QString SpoolManager::readyStatus(
    int slot, const SpoolDirectory& dir, const QByteArray& name, ExclusiveOpenTest& openTest)
{
    const SpoolFile file = dir.openFile(name);
    if (!file.isOpen())
        return file.stamp().kind == FileStamp::Kind::Other ? StatusText::NotAPlainFile
                                                           : StatusText::BeingAdded;
    switch (openTest.heldByOthers(file.handle())) {
    case ExclusiveOpenTest::Answer::Free:
        return StatusText::Ready;
    case ExclusiveOpenTest::Answer::Held:
        return StatusText::BeingAdded;
    case ExclusiveOpenTest::Answer::Unknown:
        break;
    }
    // Where neither test can see the writer (another user's file, when we may neither take a
    // lease on it nor look at that user's processes): the kernel's write and close events
    // tell for files written while the manager runs; for the others (there before the
    // start, or when events were lost) only time tells.
    switch (m_writeWatch.lastSeen(dir.folder(), name)) {
    case WriteWatch::Seen::Writing:
        return StatusText::BeingAdded;
    case WriteWatch::Seen::Closed:
        return StatusText::Ready;
    case WriteWatch::Seen::Nothing:
        break;
    }
    return isSettled(slot, name, file.stamp()) ? StatusText::Ready : StatusText::BeingAdded;
}

// A file counts as finished once it has stayed the same file with the same size and times
// for a whole settle delay.
bool SpoolManager::isSettled(int slot, const QByteArray& name, const FileStamp& stamp)
{
    SlotState& state = m_slots[static_cast<std::size_t>(slot - 1)];
    const qint64 now = this->now();
    const auto it = state.seen.find(name);
    if (it == state.seen.end() || !it->stamp.unchanged(stamp)) {
        state.seen.insert(name, { stamp, now });
        return false;
    }
    return now - it->sinceMs >= m_settleMs;
}

void SpoolManager::queueReadyRows(
    SpoolerSlot& slot, const std::shared_ptr<const SpoolDirectory>& dir, std::deque<QueuedFile>& ready)
{
    const SlotState& state = m_slots[static_cast<std::size_t>(slot.number() - 1)];
    const QString journalFailure = m_journal.failure();
    for (int i = 0; i < state.names.size(); ++i) {
        if (slot.statusList().value(i).status != StatusText::Ready)
            continue;
        if (!journalFailure.isEmpty())
            slot.setRowStatus(i, StatusText::Failed, journalFailure);
        else
            ready.push_back({ slot.number(), i, state.names[i], state.stamps[i], dir });
    }
}

void SpoolManager::startJob(QueuedFile queued, SpoolFile file)
{
    const int n = queued.slot;
    m_services.settings.slot(n)->setRowStatus(queued.row, StatusText::Printing);
    // One job each; a file that fails waits for its retry while the others go on.
    JobOutcome outcome = outcomeFor(n, file.path(), file.nameBytes());
    outcome.bytes = file.stamp().size;
    const FileStamp printed = file.stamp();
    if (!m_jobServices)
        m_jobServices = std::make_shared<JobServices>(m_services);
    const QString printer = m_services.settings.SlotPrinter(n);
    auto result = std::make_shared<JobResult>();
    auto spoolFile = std::make_shared<SpoolFile>(std::move(file));
    // Taken before the continuation takes over the queued file.
    const QByteArray name = queued.name;
    const QString fileName = outcome.file;
    m_jobs.run(
        [this, services = m_jobServices, result, spoolFile, printer, n, name, fileName,
            interval = m_progressMs] {
            // What the output path remarks on the way ("no paper A5; printed on A4") goes
            // with the outcome.
            const JobNotes notes;
            // The window learns how far the job has come through its own event loop.
            const JobProgress::Scope progress(
                [this, n, fileName](const JobProgressState& state) {
                    QMetaObject::invokeMethod(
                        this, [this, n, fileName, state] { Q_EMIT jobProgress(n, fileName, state); },
                        Qt::QueuedConnection);
                },
                interval);
            const FileStamp stamp = spoolFile->stamp();
            // The server's number of the job goes into the journal before its first byte, so
            // that after a crash the next start asks the server instead of printing again.
            JournalledSpooler spooler(services->services().spooler, [&](int job, const std::string& to) {
                if (job > 0 && !m_journal.recordSending(n, name, stamp, job, QByteArray::fromStdString(to)))
                    throw ExplainedError(
                        m_journal.failure().toStdString(), m_journal.failure().toStdString());
            });
            Services jobServices { services->services().settings, services->services().indicators,
                services->services().messages, spooler };
            // A file written to while it printed is not handed over as it was read. Only its
            // contents count: a file that lost its name meanwhile (replaced by a new one, whose
            // own job follows) changed its status time, not what was read.
            const JobCheckpoint::Scope checkpoint([&] {
                const FileStamp now = spoolFile->current();
                if (now.size != stamp.size || now.modifiedNs != stamp.modifiedNs)
                    throw ExplainedError("Spoolbestand veranderd tijdens het afdrukken",
                        "het bestand veranderde tijdens het afdrukken; de opdracht is ingetrokken en het "
                        "bestand wordt opnieuw afgedrukt zodra het klaar is",
                        ExplainedError::Cause::Changed);
            });
            try {
                result->printed = printRow(jobServices, printer, *spoolFile, n);
            } catch (const ExplainedError& e) {
                result->raised = true;
                result->message = QString::fromUtf8(e.what());
                result->words = QString::fromStdString(e.words());
                result->cause = e.cause();
            } catch (const std::bad_alloc&) {
                result->raised = true;
                result->message = QStringLiteral("Onvoldoende geheugen");
                result->words = QStringLiteral("onvoldoende geheugen om het bestand op te maken; het wordt "
                                               "niet opnieuw geprobeerd");
                result->cause = ExplainedError::Cause::OutOfMemory;
            } catch (const std::exception& e) {
                result->raised = true;
                result->message = QString::fromUtf8(e.what());
            } catch (...) {
                result->raised = true;
            }
            result->notes = notes.joined();
            result->pages = progress.state().pages;
            result->written = progress.written();
        },
        [this, queued = std::move(queued), outcome, printed, result]() mutable {
            finishJob(queued, std::move(outcome), printed, *result);
        });
}

void SpoolManager::finishJob(
    const QueuedFile& queued, JobOutcome outcome, const FileStamp& printed, const JobResult& result)
{
    SpoolerSlot& slot = *m_services.settings.slot(queued.slot);
    outcome.pages = result.pages;
    // A PDF slot's outcome names the file as it was written (a free name beside an existing
    // one), and one that was not written names only the folder it was meant for.
    if (!result.written.isEmpty())
        outcome.target = result.written;
    else if (slot.outputMode() == OutputMode::Pdf)
        outcome.target = slot.pdfFolder();
    // A job that did not go out was withdrawn from the server: the journal lets go of it.
    if (!result.printed && m_journal.stateOf(printed) == PrintJournal::State::Sending)
        m_journal.forget(printed);
    if (result.raised && result.cause == ExplainedError::Cause::Cancelled)
        finishCancelled(slot, queued.row, std::move(outcome), result.words, StatusText::Cancelled);
    else if (result.raised && result.cause == ExplainedError::Cause::Changed)
        finishCancelled(slot, queued.row, std::move(outcome), result.words, StatusText::BeingAdded);
    else if (result.raised) {
        finishFailed(slot, queued.row, std::move(outcome), result.message, result.words,
            result.cause == ExplainedError::Cause::ServerUnreachable, true);
        if (result.cause == ExplainedError::Cause::OutOfMemory)
            m_retries.hold(queued.slot, slot.statusList().value(queued.row).file);
    } else if (!result.printed)
        finishFailed(slot, queued.row, std::move(outcome), {}, {}, false, false);
    else {
        outcome.reason = result.notes;
        finishPrinted(slot, queued.row, std::move(outcome), *queued.dir, queued.name, printed);
    }
    printNext();
}

bool SpoolManager::printRow(Services& services, const QString& printer, const SpoolFile& file, int slot) const
{
    if (services.settings.GetUseReport() && m_reportJobPrinter
        && m_reportJobPrinter(services, printer, file, slot))
        return true;
    return printWith(services, printer, file, slot);
}

bool SpoolManager::PrintSpoolFile(const QString& printer, const SpoolFile& file, int slot)
{
    return printWith(m_services, printer, file, slot);
}

bool SpoolManager::printWith(
    Services& services, const QString& printer, const SpoolFile& file, int slot) const
{
    const SpoolerSlot* s = services.settings.slot(slot);
    if (!s)
        return false;
    switch (s->outputMode()) {
    case OutputMode::Raw:
        return m_outputPaths.raw(services, printer, file, slot);
    case OutputMode::Rtf:
        return m_outputPaths.formatted(services, printer, file, slot, false);
    case OutputMode::Pdf:
        return m_outputPaths.formatted(services, printer, file, slot, true);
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

void SpoolManager::forgetFolders()
{
    for (SlotState& state : m_slots)
        state = SlotState();
}
