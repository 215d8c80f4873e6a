#include "core/Indicators.h"
#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "engine/FileArchive.h"
#include "engine/SpoolManager.h"
#include "engine/SpoolMask.h"
#include "engine/StatusTexts.h"
#include "platform/FailureWords.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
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

} // namespace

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
    const std::unique_ptr<ExclusiveOpenTest> openTest = makeExclusiveOpenTest();
    m_writeWatch.readEvents();
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        if (settings.SlotActive(n))
            processSlot(*settings.slot(n), mask, *openTest);
    }

    const int rows = activeRowCount();
    m_timer.arm(m_settleMs, rows == 0 && settings.GetPolling() ? -1 : rows);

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
        m_timer.arm(pollingInterval(), 1);
        return;
    default:
        ProcessSpoolers();
    }
}

std::optional<SpoolDirectory> SpoolManager::openFolder(SpoolerSlot& slot)
{
    const int n = slot.number();
    SlotState& state = m_slots[static_cast<std::size_t>(n - 1)];
    std::optional<SpoolDirectory> dir = SpoolDirectory::open(m_services.settings.SlotFolder(n));
    if (!dir)
        return dir;
    if (!state.folder) {
        state.folder = dir->identity();
    } else if (!state.folder->sameFile(dir->identity())) {
        // Someone who may write the folder's parent swapped the folder (for a link to
        // another one, say): nothing is printed or deleted there until the next start.
        if (!state.swapReported) {
            state.swapReported = true;
            Q_EMIT printFailed(n, dir->folder(),
                QStringLiteral("de map is sinds de start vervangen door een andere; er wordt niets uit "
                               "afgedrukt tot de printmanager opnieuw start"));
        }
        return std::nullopt;
    }
    return dir;
}

void SpoolManager::processSlot(SpoolerSlot& slot, const SpoolMask& mask, ExclusiveOpenTest& openTest)
{
    const int n = slot.number();
    SlotState& state = m_slots[static_cast<std::size_t>(n - 1)];
    state.names.clear();
    state.stamps.clear();
    const std::optional<SpoolDirectory> dir = openFolder(slot);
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
        printReadyRows(slot, *dir, openTest);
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
    if (const auto known = m_journal.stateOf(stamp)) {
        if (*known == PrintJournal::State::Undeleted)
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
    const SpoolFile file = dir.openFile(entry.name);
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
    switch (m_writeWatch.lastSeen(dir.folder(), entry.name)) {
    case WriteWatch::Seen::Writing:
        return StatusText::BeingAdded;
    case WriteWatch::Seen::Closed:
        return StatusText::Ready;
    case WriteWatch::Seen::Nothing:
        break;
    }
    return isSettled(slot, entry.name, file.stamp()) ? StatusText::Ready : StatusText::BeingAdded;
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

void SpoolManager::printReadyRows(SpoolerSlot& slot, const SpoolDirectory& dir, ExclusiveOpenTest& openTest)
{
    const int n = slot.number();
    SlotState& state = m_slots[static_cast<std::size_t>(n - 1)];
    // Copies: an output path may run the event loop, which may not touch them, but the
    // list belongs to the slot.
    const QList<QByteArray> names = state.names;
    const QList<FileStamp> stamps = state.stamps;
    for (int i = 0; i < names.size(); ++i) {
        if (slot.statusList().value(i).status != StatusText::Ready)
            continue;
        const QString file = slot.statusList().value(i).file;
        // The very file the row was made for, opened once; everything below reads it
        // through this handle.
        const SpoolFile spoolFile = dir.openFile(names[i]);
        if (!spoolFile.isOpen() || !spoolFile.stamp().unchanged(stamps[i])
            || openTest.heldByOthers(spoolFile.handle()) == ExclusiveOpenTest::Answer::Held) {
            slot.setRowStatus(i, StatusText::BeingAdded);
            continue;
        }
        slot.setRowStatus(i, StatusText::Printing);
        // One job each; a file that fails waits for its retry while the others go on.
        JobOutcome outcome = outcomeFor(n, spoolFile.path());
        outcome.bytes = spoolFile.stamp().size;
        // What the output path remarks on the way ("no paper A5; printed on A4") goes with
        // the outcome.
        const JobNotes notes;
        try {
            if (!printRow(slot, spoolFile)) {
                finishFailed(slot, i, outcome, {}, {}, false, false);
                continue;
            }
        } catch (const ExplainedError& e) {
            finishFailed(slot, i, outcome, QString::fromUtf8(e.what()), QString::fromStdString(e.words()),
                e.cause() == ExplainedError::Cause::ServerUnreachable, true);
            continue;
        } catch (const std::exception& e) {
            finishFailed(slot, i, outcome, QString::fromUtf8(e.what()), {}, false, true);
            continue;
        } catch (...) {
            finishFailed(slot, i, outcome, {}, {}, false, true);
            continue;
        }
        outcome.reason = notes.joined();
        finishPrinted(slot, i, outcome, dir, names[i], spoolFile.stamp());
    }
}

bool SpoolManager::printRow(SpoolerSlot& slot, const SpoolFile& file)
{
    const int n = slot.number();
    const QString printer = m_services.settings.SlotPrinter(n);
    if (m_services.settings.GetUseReport() && m_reportJobPrinter && m_reportJobPrinter(printer, file, n))
        return true;
    return PrintSpoolFile(printer, file, n);
}

bool SpoolManager::PrintSpoolFile(const QString& printer, const SpoolFile& file, int slot)
{
    const SpoolerSlot* s = m_services.settings.slot(slot);
    if (!s)
        return false;
    switch (s->outputMode()) {
    case OutputMode::Raw:
        return m_outputPaths.raw(m_services, printer, file, slot);
    case OutputMode::Rtf:
        return m_outputPaths.formatted(m_services, printer, file, slot, false);
    case OutputMode::Pdf:
        return m_outputPaths.formatted(m_services, printer, file, slot, true);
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
