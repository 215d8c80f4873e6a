#include "engine/OutcomeSettler.h"

#include "core/Settings.h"
#include "engine/CrashPoint.h"
#include "engine/FileArchive.h"
#include "engine/PrintJournal.h"
#include "engine/SlotJobRequest.h"
#include "output/FormattedPrinter.h"
#include "platform/FileNameBytes.h"
#include "platform/PrintSpooler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace quillmar::engine {

namespace {

const QString NoOutputMode = QStringLiteral("geen uitvoer gekozen (Direct afdrukken, RTF of PDF-bestand)");
const QString OutputFailed = QStringLiteral("afdrukken mislukt");

} // namespace

OutcomeSettler::OutcomeSettler(
    core::Services& services, StatusRows& rows, PrintJournal& journal, std::function<qint64()> clock)
    : m_services(services)
    , m_rows(rows)
    , m_journal(journal)
    , m_clock(std::move(clock))
    , m_exitAfterAccept(qEnvironmentVariableIsSet("QUILLMAR_TEST_EXIT_AFTER_ACCEPT"))
{ }

JobOutcome OutcomeSettler::outcomeFor(int slot, const QString& path, const QByteArray& nameBytes) const
{
    JobOutcome outcome;
    outcome.time = QDateTime::currentDateTime();
    outcome.slot = slot;
    outcome.file = QFileInfo(path).fileName();
    outcome.bytes = QFileInfo(path).size();
    const core::SpoolerSlot* s = m_services.settings.slot(slot);
    outcome.target = s && s->outputMode() == core::OutputMode::Pdf ? platform::FileNameShown(
                         output::PdfFileName(SlotPdfFolder(m_services.settings, slot), path, nameBytes))
                                                                   : m_services.settings.SlotPrinter(slot);
    return outcome;
}

void OutcomeSettler::settle(int slot, int row, JobOutcome outcome, const platform::SpoolDirectory& dir,
    const QByteArray& name, const platform::FileStamp& printed, const JobResult& result)
{
    outcome.pages = result.pages;
    // A PDF slot's outcome names the file as it was written (a free name beside an existing
    // one), and one that was not written names only the folder it was meant for.
    if (!result.written.isEmpty())
        outcome.target = platform::FileNameShown(result.written);
    else if (const core::SpoolerSlot* s = m_services.settings.slot(slot);
             s->outputMode() == core::OutputMode::Pdf && outcome.targetIsPdf())
        outcome.target = s->pdfFolder();
    // A job that did not go out was withdrawn from the server: the journal lets go of it.
    if (result.end != JobResult::End::Printed && m_journal.stateOf(printed) == PrintJournal::State::Sending)
        m_journal.forget(printed);
    switch (result.end) {
    case JobResult::End::CalledOff:
        finishCancelled(slot, row, std::move(outcome), result.words, core::FileState::Cancelled);
        break;
    case JobResult::End::FileChanged:
        finishCancelled(slot, row, std::move(outcome), result.words, core::FileState::BeingAdded);
        break;
    case JobResult::End::Failed:
    case JobResult::End::Declined:
        finishFailed(slot, row, std::move(outcome), result);
        if (result.tooLarge)
            m_retries.hold(slot, m_rows.rows(slot).value(row).file);
        break;
    case JobResult::End::Printed:
        outcome.reason = result.notes;
        finishPrinted(slot, row, std::move(outcome), dir, name, printed);
        break;
    }
}

void OutcomeSettler::showOnRows(int slot, QList<StatusRow>& rows)
{
    showWaitingFailures(slot, rows);
    showRecentlyPrinted(slot, rows);
}

void OutcomeSettler::showWaitingFailures(int slot, QList<StatusRow>& rows)
{
    QStringList files;
    for (const StatusRow& row : rows)
        files.append(row.file);
    const int before = m_retries.count();
    m_retries.keepOnly(slot, files);
    for (StatusRow& row : rows) {
        if (row.state == core::FileState::Ready && m_retries.waiting(slot, row.file, now())) {
            row.changeTo(core::FileState::Failed, m_retries.find(slot, row.file)->reason);
        }
    }
    if (m_retries.count() != before)
        Q_EMIT failuresChanged();
}

void OutcomeSettler::showRecentlyPrinted(int slot, QList<StatusRow>& rows)
{
    QList<Printed>& recent = m_recentlyPrinted[slot];
    recent.removeIf([this](const Printed& p) { return now() - p.at > ShowPrintedMs; });
    // Each name once, with its latest outcome: a file printed twice within the time is in
    // the list twice. Looked up by name, so that a folder of thousands lists in linear time.
    QHash<QString, qsizetype> latest;
    for (qsizetype i = 0; i < recent.size(); ++i)
        latest.insert(recent[i].file, i);
    QSet<QString> listed;
    for (const StatusRow& row : std::as_const(rows))
        listed.insert(row.file);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const Printed& p = recent[i];
        if (latest.value(p.file) == i && !listed.contains(p.file))
            rows.append(StatusRow { p.file, core::FileState::Printed, p.note, true });
    }
}

void OutcomeSettler::dropFadedRows()
{
    // Between cycles no row stands for a queued file: the next cycle lists them all anew.
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        QList<Printed>& recent = m_recentlyPrinted[n];
        recent.removeIf([this](const Printed& p) { return now() - p.at > ShowPrintedMs; });
        QList<StatusRow> rows = m_rows.rows(n);
        const qsizetype before = rows.size();
        rows.removeIf([&recent](const StatusRow& row) {
            return row.state == core::FileState::Printed
                && std::none_of(
                    recent.cbegin(), recent.cend(), [&row](const Printed& p) { return p.file == row.file; });
        });
        if (rows.size() != before)
            m_rows.setRows(n, rows);
    }
}

void OutcomeSettler::retryWhenServerIsBack()
{
    if (!m_retries.anyServerDown() || now() - m_lastServerProbe < ServerProbeMs)
        return;
    m_lastServerProbe = now();
    if (m_services.spooler.reachable())
        m_retries.retryNow([](const RetrySchedule::Failure& f) { return f.serverDown; });
}

void OutcomeSettler::finishPrinted(int slot, int row, JobOutcome outcome, const platform::SpoolDirectory& dir,
    const QByteArray& name, const platform::FileStamp& printed)
{
    const int n = slot;
    // Remembered until the file is gone, so that a crash before that does not print it twice.
    m_journal.record(PrintJournal::State::Printed, n, name, printed);
    if (m_exitAfterAccept)
        std::_Exit(3);
    CrashPoint("accepted");
    // Only the file that was printed goes (into the archive, or away), and only as it was
    // printed: a new file under the name, or the file rewritten meanwhile, stays and is a
    // new job.
    if (const int days = FileArchive::keepDays(m_services.settings)) {
        const std::optional<platform::FileStamp> current = dir.stat(name);
        if (current && current->unchanged(printed)) {
            QString error;
            outcome.keptCopy = FileArchive::archive(dir.pathOf(name), outcome.time, &error);
            if (outcome.keptCopy.isEmpty())
                outcome.reason = QStringLiteral("niet bewaard: %1").arg(error);
            else
                FileArchive::purge(dir.folder(), days, outcome.time);
        }
    }
    const platform::SpoolDirectory::Removal removal = outcome.keptCopy.isEmpty()
        ? dir.removeIfSame(name, printed)
        : platform::SpoolDirectory::Removal::Gone;
    CrashPoint("removed");
    if (removal == platform::SpoolDirectory::Removal::Failed) {
        m_journal.record(PrintJournal::State::Undeleted, n, name, printed);
        outcome.reason = QStringLiteral("bestand kan niet worden verwijderd");
        m_rows.setRowState(n, row, core::FileState::PrintedNotRemoved, outcome.reason);
    } else {
        m_journal.forget(printed);
        m_rows.setRowState(n, row, core::FileState::Printed, outcome.reason);
        m_recentlyPrinted[n].append({ outcome.file, now(), outcome.reason });
        // Without this, the row would wait for the folder's next event to go.
        QTimer::singleShot(ShowPrintedMs + 100, this, [this] { Q_EMIT printedRowsFading(); });
    }
    finishOutcome(outcome, m_retries.forget(n, outcome.file));
}

void OutcomeSettler::finishFailed(int slot, int row, JobOutcome outcome, const JobResult& result)
{
    const int n = slot;
    const QString& words = result.words;
    const QString& message = result.message;
    if (!words.isEmpty())
        outcome.reason = words;
    else if (!message.isEmpty())
        outcome.reason = message;
    else
        outcome.reason = m_services.settings.slot(n)->outputMode() == core::OutputMode::None ? NoOutputMode
                                                                                             : OutputFailed;
    outcome.result = JobOutcome::Result::Failed;
    const bool wasFailing = m_retries.find(n, outcome.file) != nullptr;
    m_retries.failed(n, outcome.file, now(), outcome.reason, result.serverDown);
    outcome.attempts = m_retries.find(n, outcome.file)->count;
    m_rows.setRowState(n, row, core::FileState::Failed, outcome.reason);
    if (result.end == JobResult::End::Failed)
        Q_EMIT printFailed(n, outcome.file,
            words.isEmpty() || message.isEmpty() ? outcome.reason : message + QStringLiteral(": ") + words);
    Q_EMIT jobFinished(outcome);
    if (!wasFailing)
        Q_EMIT failuresChanged();
}

// A job called off by Stop or by the program's end (the next start prints its file), or
// because its file changed meanwhile (printed anew once it is ready again): its file stays
// untouched and is no failure.
void OutcomeSettler::finishCancelled(
    int slot, int row, JobOutcome outcome, const QString& words, core::FileState state)
{
    outcome.result = JobOutcome::Result::Cancelled;
    outcome.reason = words;
    m_rows.setRowState(slot, row, state, words);
    Q_EMIT jobFinished(outcome);
}

void OutcomeSettler::finishOutcome(const JobOutcome& outcome, bool wasFailing)
{
    Q_EMIT jobFinished(outcome);
    if (wasFailing)
        Q_EMIT failuresChanged();
}

bool OutcomeSettler::skipFile(int slot, const QString& file, QString* error)
{
    // Set aside while it prints, it would be printed and kept for printing again.
    const QList<StatusRow>& rows = m_rows.rows(slot);
    const auto printing
        = [&](const StatusRow& row) { return row.file == file && row.state == core::FileState::Printing; };
    if (std::any_of(rows.cbegin(), rows.cend(), printing)) {
        *error = QStringLiteral("%1 wordt nu afgedrukt").arg(file);
        return false;
    }
    const QString path = QDir(m_services.settings.SlotFolder(slot)).filePath(file);
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1 staat niet meer in de map").arg(file);
        return false;
    }
    JobOutcome outcome = outcomeFor(slot, path);
    outcome.keptCopy = FileArchive::moveInto(path, FileArchive::SkippedFolderName, error);
    if (outcome.keptCopy.isEmpty())
        return false;
    outcome.result = JobOutcome::Result::Skipped;
    outcome.reason = QStringLiteral("verplaatst naar %1").arg(QDir::toNativeSeparators(outcome.keptCopy));
    finishOutcome(outcome, m_retries.forget(slot, file));
    return true;
}

QString OutcomeSettler::reprint(const JobOutcome& outcome, QString* error)
{
    if (outcome.keptCopy.isEmpty()) {
        *error = QStringLiteral("van %1 is geen kopie bewaard").arg(outcome.file);
        return {};
    }
    return FileArchive::putBack(
        outcome.keptCopy, m_services.settings.SlotFolder(outcome.slot), outcome.file, error);
}

} // namespace quillmar::engine
