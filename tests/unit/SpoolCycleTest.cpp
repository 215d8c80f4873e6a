/*
 * Exercises SpoolManager's scan-and-print cycle through ManagerHarness. A cycle lists each active
 * slot's folder, sends ready files to the output path the slot's mode selects and deletes what
 * printed. It then arms a timer whose tick runs the next cycle; the tests drive that tick by
 * calling StartFadeTimer directly or by waiting on the real event loop. The fixture swaps the
 * output paths for lambdas that record each file and can fail or throw on demand, and a settable
 * clock steps the retry back-off and the time printed rows stay listed. Together the tests cover
 * ordering, unfinished files, huge sizes, polling, requests made during a cycle, failures,
 * undeletable files, report jobs, inactive slots and the activity indicator.
 */
#include "core/FileState.h"
#include "core/Indicators.h"
#include "platform/PrintSpooler.h"
#include "support/EventLoopWait.h"
#include "support/ManagerHarness.h"

#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

// The order in which the file system lists a folder.
QStringList folderOrder(const QString& folder)
{
    QStringList names;
    // QDirIterator does not sort, so this is the file system's own listing order; the first test
    // expects the manager to print in exactly this order, not by name.
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext())
        names.append(QFileInfo(it.next()).fileName());
    return names;
}

// Slot 1 on a temporary folder in RAW mode; the raw output path records what it is given
// and answers as the test says.
class SpoolCycle : public testing::Test
{
protected:
    SpoolCycle()
    {
        // Binds slot 1 to the temporary folder, so every cycle in these tests scans it.
        harness.useSlot(1, folder.path());
        // The first callable is the raw output path and the second the formatted one; RAW mode
        // must never reach the second.
        harness.manager.setOutputPaths({
            [this](const JobRequest& job, const SpoolFile& file, const OutputPorts&) {
                printed.append(file.fileName());
                EXPECT_EQ(job.printer, QStringLiteral("Printer"));
                EXPECT_EQ(job.slot, 1);
                // With no rawPath set every raw print succeeds; otherwise the test's function
                // decides, given the file's full path.
                return rawPath ? rawPath(file.path()) : true;
            },
            [](const JobRequest&, const SpoolFile&, const OutputPorts&) -> bool {
                ADD_FAILURE() << "formatted output in RAW mode";
                return false;
            },
        });
    }

    ManagerHarness harness;
    SpoolManager& manager = harness.manager;
    TempDir folder;
    QStringList printed;
    // Left empty by default; tests assign it to observe, fail or throw on each raw print.
    std::function<bool(const QString&)> rawPath;
};

} // namespace

TEST_F(SpoolCycle, PrintsEveryReadyFileInOneCycleInFolderOrder)
{
    // Written out of name order so that folder order, not name order, is what gets compared.
    for (const char* name : { "SP0003.TXT", "SP0001.TXT", "SP0002.TXT" })
        folder.write(QString::fromLatin1(name), "data");
    const QStringList order = folderOrder(folder.path());
    // The list shows each file's end before the next one starts.
    QList<QList<FileState>> seenWhilePrinting;
    // Takes a snapshot of slot 1's states at each print; entry 1 is the view during the second of
    // the three prints.
    rawPath = [&](const QString&) {
        seenWhilePrinting.append(harness.statuses(1));
        return true;
    };

    manager.ProcessSpoolers();
    EXPECT_EQ(printed, order);
    EXPECT_EQ(harness.files(1), order);
    EXPECT_EQ(harness.statuses(1), QList<FileState>(3, FileState::Printed));
    // During the second print the first file is already Printed and the third still Ready, so
    // states change file by file within the cycle.
    EXPECT_EQ(seenWhilePrinting.value(1),
        (QList<FileState> { FileState::Printed, FileState::Printing, FileState::Ready }));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    // A cycle that printed arms the settle delay, and its three rows still count as pending until
    // the next cycle finds their files gone.
    EXPECT_TRUE(manager.timerArmed());
    EXPECT_EQ(manager.timerInterval(), manager.settleDelay());
    EXPECT_EQ(manager.pendingCount(), 3);
    EXPECT_EQ(harness.indicators.activity(), Indicators::Activity::Active);

    // The settle tick runs a cycle that finds nothing left.
    manager.StartFadeTimer();
    EXPECT_EQ(manager.pendingCount(), 0);
    EXPECT_TRUE(harness.files(1).isEmpty());

    // Nothing left and no polling: the tick puts the manager to rest.
    manager.StartFadeTimer();
    EXPECT_FALSE(manager.timerArmed());
    EXPECT_EQ(harness.indicators.activity(), Indicators::Activity::Inactive);
    // Three calls but two cycles: the ProcessSpoolers call and the first tick ran cycles, while
    // the second tick only put the manager to rest.
    EXPECT_EQ(harness.cycles(), 2);
    EXPECT_EQ(printed.size(), 3);
}

TEST_F(SpoolCycle, UnfinishedEntriesStayBeingAddedAndKeepTheCyclesGoing)
{
    // A zero-length file, a subfolder and a file still open for writing all count as unfinished.
    folder.write(QStringLiteral("SP0001.TXT"), "");
    QDir(folder.path()).mkdir(QStringLiteral("SPFOLDER"));
    const QString open = folder.write(QStringLiteral("SP0002.TXT"), "half");
    QFile writer(open);
    ASSERT_TRUE(writer.open(QIODevice::Append));

    manager.ProcessSpoolers();
    EXPECT_EQ(harness.statuses(1), QList<FileState>(3, FileState::BeingAdded));
    // Unfinished entries count as pending, so every tick runs another cycle instead of resting.
    EXPECT_EQ(manager.pendingCount(), 3);
    manager.StartFadeTimer();
    EXPECT_EQ(harness.cycles(), 2);
    EXPECT_TRUE(printed.isEmpty());

    // Once the writer is closed, only SP0002 becomes ready; the empty SP0001 and the folder stay
    // unprinted.
    writer.close();
    manager.StartFadeTimer();
    EXPECT_EQ(printed, QStringList { "SP0002.TXT" });
}

// The readiness test takes the whole size: files of 2 GiB and more are ready like any
// other (sparse, so they cost no disk space).
TEST_F(SpoolCycle, LargeFilesAreReadyWhateverTheirSize)
{
    const qint64 GiB = qint64(1) << 30;
    // The sizes cross the signed and unsigned 32-bit limits: 2.5 GiB exceeds 2^31, 4 GiB wraps to
    // 0 in 32 bits, and 4 GiB + 100 wraps to 100.
    for (const qint64 size : { 2 * GiB + GiB / 2, 4 * GiB, 4 * GiB + 100 }) {
        SCOPED_TRACE(size);
        QFile big(folder.file(QStringLiteral("SP0001.TXT")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(size));
        big.close();
        printed.clear();
        manager.ProcessSpoolers();
        EXPECT_EQ(printed, QStringList { "SP0001.TXT" });
        // The printed file is deleted, so the next size starts with a fresh file under the same
        // name.
        EXPECT_FALSE(big.exists());
    }
}

TEST_F(SpoolCycle, TheRealTimerTicksAfterTheSettleDelay)
{
    folder.write(QStringLiteral("SP0001.TXT"), "");
    // A 20 ms settle delay lets the real timer fire quickly; waitUntil spins the event loop until
    // the second cycle has run.
    manager.setSettleDelay(20);
    manager.ProcessSpoolers();
    EXPECT_TRUE(manager.timerTickScheduled());
    EXPECT_EQ(manager.timerInterval(), 20);
    EXPECT_TRUE(waitUntil([&] { return harness.cycles() == 2; }));
}

TEST_F(SpoolCycle, PollingWaitsTheIntervalAfterACycleThatFoundNothing)
{
    harness.settings.SetPolling(true);
    harness.settings.SetInterval(50);
    manager.ProcessSpoolers();
    // After a cycle that found nothing, the first tick still waits only the settle delay and is
    // marked to start the poll wait.
    EXPECT_EQ(manager.nextTick(), CycleTimer::Next::Poll);
    EXPECT_EQ(manager.timerInterval(), manager.settleDelay());

    // This tick runs no cycle; it schedules a 50 ms wait, marks the next tick as a look, and shows
    // the manager inactive.
    manager.StartFadeTimer();
    EXPECT_TRUE(manager.timerTickScheduled());
    EXPECT_EQ(manager.timerInterval(), 50);
    EXPECT_EQ(manager.nextTick(), CycleTimer::Next::Look);
    EXPECT_EQ(harness.indicators.activity(), Indicators::Activity::Inactive);
    EXPECT_TRUE(waitUntil([&] { return harness.cycles() == 2; }));
    EXPECT_EQ(manager.nextTick(), CycleTimer::Next::Poll);

    // A file that came meanwhile counts as a row: back to the settle ticks.
    folder.write(QStringLiteral("SP0001.TXT"), "");
    // The file found by the polled cycle makes the manager go back from polling waits to
    // settle-delay ticks.
    manager.StartFadeTimer();
    EXPECT_TRUE(waitUntil([&] { return harness.cycles() == 3; }));
    EXPECT_EQ(manager.pendingCount(), 1);
    EXPECT_EQ(manager.nextTick(), CycleTimer::Next::Look);
    EXPECT_EQ(manager.timerInterval(), manager.settleDelay());
}

TEST_F(SpoolCycle, AnIntervalOfZeroOrBelowPollsAtTheDefaultAndSaysSoOnce)
{
    harness.settings.SetPolling(true);
    for (const int interval : { 0, -5 }) {
        harness.settings.SetInterval(interval);
        // Messages are cleared for each value, so the filter below counts one run's warnings only.
        harness.messages.shown.clear();
        manager.SetRunning(true);
        // Each pass goes through a poll wait, so two passes give two chances to warn, yet exactly
        // one message is expected per value.
        for (int wait = 0; wait < 2; ++wait) {
            manager.StartFadeTimer();
            EXPECT_TRUE(manager.timerTickScheduled());
            EXPECT_EQ(manager.timerInterval(), SpoolManager::DefaultPollingMs);
            manager.StartFadeTimer();
        }
        EXPECT_EQ(harness.messages.shown.filter(QStringLiteral("Interval")),
            QStringList { QStringLiteral("Interval %1 is ongeldig; de mappen worden elke 5000 ms bekeken")
                              .arg(interval) });
        // The manager is stopped between the two values, and after being started again the next
        // invalid value produces its own message.
        manager.SetRunning(false);
    }
}

TEST_F(SpoolCycle, ARequestDuringACycleRunsOnceAfterIt)
{
    folder.write(QStringLiteral("SP0001.TXT"), "data");
    rawPath = [&](const QString&) {
        // Asked for on the manager's thread while the job runs.
        QMetaObject::invokeMethod(
            &manager,
            [&] {
                manager.ProcessSpoolers();
                manager.ProcessSpoolers();
                // The list was not rebuilt under the running cycle.
                EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printing });
                // Two requests made inside the cycle leave the running cycle's list untouched and
                // do not count as cycles yet.
                EXPECT_EQ(harness.cycles(), 0);
            },
            Qt::BlockingQueuedConnection);
        return true;
    };
    manager.ProcessSpoolers();
    // ProcessSpoolers returns only after the first cycle has completed.
    EXPECT_EQ(harness.cycles(), 1);
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printed });
    EXPECT_TRUE(waitUntil([&] { return harness.cycles() == 2; }));
    EXPECT_TRUE(harness.files(1).isEmpty());
    // After another 100 ms there is still no third cycle: the two requests merged into one
    // follow-up cycle.
    runEventLoopFor(100);
    EXPECT_EQ(harness.cycles(), 2);
    EXPECT_EQ(printed.size(), 1);
}

TEST_F(SpoolCycle, AFailedFileStaysAndWaitsLongerAfterEveryFailureWhileOthersPrint)
{
    qint64 now = 0;
    manager.setClock([&] { return now; });
    folder.write(QStringLiteral("SP0001.TXT"), "data");
    QStringList failures;
    QObject::connect(
        &manager, &SpoolManager::printFailed, [&](int slot, const QString& file, const QString& message) {
            EXPECT_EQ(slot, 1);
            EXPECT_EQ(file, QStringLiteral("SP0001.TXT"));
            failures.append(message);
        });
    // Returns a default StatusRow when the file is no longer listed, so the checks fail instead of
    // crashing.
    const auto row = [&] {
        for (const StatusRow& r : harness.manager.statusRows().rows(1)) {
            if (r.file == QStringLiteral("SP0001.TXT"))
                return r;
        }
        return StatusRow {};
    };

    rawPath = [](const QString& path) -> bool {
        if (path.endsWith(QLatin1String("SP0001.TXT")))
            throw PrintError(PrintErrorText::PrinterGone, "printer x bestaat niet (meer) op de printserver");
        return true;
    };
    manager.ProcessSpoolers();
    EXPECT_EQ(row().state, FileState::Failed);
    EXPECT_EQ(row().note, QStringLiteral("printer x bestaat niet (meer) op de printserver"));
    // For PrinterGone the signal's message puts a fixed explanation before the error detail,
    // whereas the row's note keeps the detail alone.
    EXPECT_EQ(failures,
        QStringList { "Printer is niet (meer) aanwezig: printer x bestaat niet (meer) op de printserver" });

    // While it waits, a later file of the slot goes out, and the failing row keeps its reason.
    folder.write(QStringLiteral("SP0002.TXT"), "next");
    // At 1999 ms the 2000 ms wait has not passed: only SP0002 goes out and SP0001 keeps its Failed
    // row.
    now = 1999;
    manager.StartFadeTimer();
    EXPECT_EQ(printed, (QStringList { "SP0001.TXT", "SP0002.TXT" }));
    EXPECT_EQ(row().state, FileState::Failed);
    EXPECT_EQ(manager.pendingCount(), 2);

    // Tried again after 2 s, then after 4 s more; an output path answering false fails too.
    now = 2000;
    manager.StartFadeTimer();
    EXPECT_EQ(printed.count(QStringLiteral("SP0001.TXT")), 2);
    rawPath = [](const QString&) { return false; };
    now = 5999;
    manager.StartFadeTimer();
    EXPECT_EQ(printed.count(QStringLiteral("SP0001.TXT")), 2);
    now = 6000;
    manager.StartFadeTimer();
    EXPECT_EQ(printed.count(QStringLiteral("SP0001.TXT")), 3);
    EXPECT_EQ(row().note, QStringLiteral("afdrukken mislukt"));
    // Three attempts failed (at 0, 2000 and 6000 ms), yet printFailed fired twice; the attempt at
    // 2000 ms repeated the first reason.
    EXPECT_EQ(failures.size(), 2);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("SP0001.TXT"))));
    EXPECT_EQ(manager.failingCount(), 1);

    // The refresh button does not wait.
    rawPath = nullptr;
    // retryNow skips the back-off, and waitForCycle blocks until the cycle it started has
    // finished.
    manager.retryNow();
    manager.waitForCycle();
    EXPECT_EQ(printed.count(QStringLiteral("SP0001.TXT")), 4);
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printed });
    EXPECT_EQ(manager.failingCount(), 0);
}

// A file too large for the memory left is an explained failure that is not tried again and
// again: it waits until the user asks (refresh, "Opnieuw afdrukken").
TEST_F(SpoolCycle, AFileThatRunsOutOfMemoryFailsWithItsReasonAndWaitsForTheUser)
{
    qint64 now = 0;
    manager.setClock([&] { return now; });
    folder.write(QStringLiteral("SP0001.TXT"), "data");
    rawPath = [](const QString&) -> bool { throw std::bad_alloc(); };
    manager.ProcessSpoolers();
    ASSERT_EQ(harness.manager.statusRows().rows(1).size(), 1);
    const StatusRow row = harness.manager.statusRows().rows(1).first();
    EXPECT_EQ(row.state, FileState::Failed);
    EXPECT_TRUE(row.note.contains(QStringLiteral("onvoldoende geheugen"))) << row.note.toStdString();
    // Twenty ticks from 2000 ms up to 572000 ms, 30 s apart; none retries the file that ran out of
    // memory.
    for (now = 2000; now < 600000; now += 30000)
        manager.StartFadeTimer();
    EXPECT_EQ(printed.size(), 1);
    rawPath = nullptr;
    manager.retryNow();
    manager.waitForCycle();
    EXPECT_EQ(printed.size(), 2);
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printed });
}

TEST_F(SpoolCycle, APrintedFileThatCannotBeDeletedIsNotPrintedAgainWhileUnchanged)
{
    const QString stuck = folder.write(QStringLiteral("SP0001.TXT"), "data");
    // An immutable file cannot be deleted, not even by root.
    if (QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), stuck }) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    // Clears the immutable flag however the test ends, so the temporary folder can still be
    // removed.
    auto unlock = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), stuck });
    });

    manager.ProcessSpoolers();
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::PrintedNotRemoved });
    folder.write(QStringLiteral("SP0002.TXT"), "next");
    // Two ticks: the first prints SP0002, and neither reprints the undeletable SP0001.
    manager.StartFadeTimer();
    manager.StartFadeTimer();
    EXPECT_EQ(printed, (QStringList { "SP0001.TXT", "SP0002.TXT" }));
    EXPECT_EQ(harness.files(1), QStringList { "SP0001.TXT" });
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::PrintedNotRemoved });
    // The stuck file's row keeps counting as pending.
    EXPECT_EQ(manager.pendingCount(), 1);

    // Changed, it is a new job.
    unlock.dismiss();
    QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), stuck });
    // New content under the same name makes it a new job, which prints and can now be deleted.
    folder.write(QStringLiteral("SP0001.TXT"), "changed data");
    manager.StartFadeTimer();
    EXPECT_EQ(printed.size(), 3);
    EXPECT_FALSE(QFile::exists(stuck));
}

TEST_F(SpoolCycle, ReportJobsAreTriedFirstWhileUseReportIsOn)
{
    QStringList reportJobs;
    // The report printer claims only .JOB files; returning false passes the file on to the slot's
    // output path.
    manager.setReportJobPrinter([&](const JobRequest& job, const SpoolFile& file, const OutputPorts&) {
        EXPECT_EQ(job.printer, QStringLiteral("Printer"));
        EXPECT_EQ(job.slot, 1);
        reportJobs.append(file.fileName());
        return file.fileName().endsWith(QLatin1String(".JOB"));
    });
    folder.write(QStringLiteral("SP0001.JOB"), "job");
    // With UseReport off the report printer is never asked, and even a .JOB file goes out raw.
    manager.ProcessSpoolers();
    EXPECT_TRUE(reportJobs.isEmpty());
    EXPECT_EQ(printed, QStringList { "SP0001.JOB" });

    harness.settings.SetUseReport(true);
    folder.write(QStringLiteral("SP0002.JOB"), "job");
    manager.ProcessSpoolers();
    EXPECT_EQ(reportJobs, QStringList { "SP0002.JOB" });
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printed });
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SP0002.JOB"))));

    // A plain spool file goes on to the slot's output path.
    folder.write(QStringLiteral("SP0003.TXT"), "text");
    manager.ProcessSpoolers();
    // The .TXT file was offered to the report printer first, which refused it, and then reached
    // the raw path.
    EXPECT_EQ(reportJobs.size(), 2);
    EXPECT_EQ(printed, (QStringList { "SP0001.JOB", "SP0003.TXT" }));
}

TEST_F(SpoolCycle, OnlyActiveSlotsAreScannedAndCounted)
{
    TempDir second;
    second.write(QStringLiteral("SP0001.TXT"), "");
    harness.useSlot(3, second.path());
    folder.write(QStringLiteral("SP0009.TXT"), "");
    manager.ProcessSpoolers();
    // One file in each active slot.
    EXPECT_EQ(manager.pendingCount(), 2);

    // A slot made inactive keeps its rows on screen, but they no longer count.
    harness.settings.slot(3)->setActive(false);
    second.write(QStringLiteral("SP0002.TXT"), "");
    // The inactive slot's listing is not refreshed: SP0002 never appears and its old row no longer
    // counts.
    manager.ProcessSpoolers();
    EXPECT_EQ(harness.files(3), QStringList { "SP0001.TXT" });
    EXPECT_EQ(manager.pendingCount(), 1);
}

// The activity lamp is hidden while a job prints and shown again however the job ends, in a
// cycle (the job on the job thread) as in a direct print on the caller's thread.
TEST_F(SpoolCycle, TheActivityLampIsHiddenWhileAJobPrintsHoweverItEnds)
{
    std::vector<Indicators::Activity> changes;
    QObject::connect(&harness.indicators, &Indicators::activityChanged,
        [&](Indicators::Activity activity) { changes.push_back(activity); });
    QList<Indicators::Activity> whilePrinting;
    rawPath = [&](const QString& path) -> bool {
        whilePrinting.append(harness.indicators.activity());
        if (path.endsWith(QLatin1String("2.TXT")))
            throw PrintError("Fout: 1286", "printer weigert opdrachten (p)");
        return true;
    };
    folder.write(QStringLiteral("SP0001.TXT"), "data");
    folder.write(QStringLiteral("SP0002.TXT"), "data");
    manager.ProcessSpoolers();
    const QString direct = folder.write(QStringLiteral("SP0003.TXT"), "data");
    // A direct print runs on the calling thread, outside any cycle.
    EXPECT_TRUE(manager.PrintSpoolFile(QStringLiteral("Printer"), SpoolFile::openPath(direct), 1));

    EXPECT_EQ(whilePrinting, QList<Indicators::Activity>(3, Indicators::Activity::Hidden));
    std::vector<Indicators::Activity> afterHidden;
    // For each Hidden change, takes the change that follows it, or Hidden when none does, so a
    // missing restore fails the check.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i] == Indicators::Activity::Hidden)
            afterHidden.push_back(i + 1 < changes.size() ? changes[i + 1] : Indicators::Activity::Hidden);
    }
    EXPECT_EQ(afterHidden, std::vector<Indicators::Activity>(3, Indicators::Activity::Active));
}

TEST(PrintSpoolFile, FollowsTheSlotsOutputMode)
{
    ManagerHarness harness;
    QString called;
    harness.manager.setOutputPaths({
        [&](const JobRequest&, const SpoolFile&, const OutputPorts&) {
            called = QStringLiteral("raw");
            return true;
        },
        [&](const JobRequest& job, const SpoolFile&, const OutputPorts&) {
            // The formatted path serves both RTF and PDF and tells them apart by the request's
            // mode.
            called = job.mode == OutputMode::Pdf ? QStringLiteral("pdf") : QStringLiteral("rtf");
            return true;
        },
    });
    const struct
    {
        OutputMode mode;
        const char* path;
    } cases[] = { { OutputMode::Raw, "raw" }, { OutputMode::Rtf, "rtf" }, { OutputMode::Pdf, "pdf" } };
    for (const auto& c : cases) {
        harness.settings.slot(2)->setOutputMode(c.mode);
        called.clear();
        // An empty SpoolFile is enough because the replaced paths never read the file.
        EXPECT_TRUE(harness.manager.PrintSpoolFile(QStringLiteral("P"), SpoolFile(), 2));
        EXPECT_EQ(called, QString::fromLatin1(c.path));
    }
    called.clear();
    harness.settings.slot(2)->setOutputMode(OutputMode::None);
    // Mode None and slots 0 and 6 all return false without calling any output path.
    EXPECT_FALSE(harness.manager.PrintSpoolFile(QStringLiteral("P"), SpoolFile(), 2));
    EXPECT_FALSE(harness.manager.PrintSpoolFile(QStringLiteral("P"), SpoolFile(), 0));
    EXPECT_FALSE(harness.manager.PrintSpoolFile(QStringLiteral("P"), SpoolFile(), 6));
    EXPECT_TRUE(called.isEmpty());
}

TEST_F(SpoolCycle, APrintedFileStaysInItsListForAWhileWithoutKeepingTheCyclesGoing)
{
    qint64 now = 0;
    manager.setClock([&] { return now; });
    folder.write(QStringLiteral("SP0001.TXT"), "data");
    manager.ProcessSpoolers();
    const auto shown = [&] { return harness.manager.statusRows().rows(1); };

    // At exactly ShowPrintedMs the printed row is still listed but no longer counts as pending, so
    // it does not keep the cycles going.
    now = SpoolManager::ShowPrintedMs;
    manager.StartFadeTimer();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].file, QStringLiteral("SP0001.TXT"));
    EXPECT_EQ(shown()[0].state, FileState::Printed);
    EXPECT_EQ(manager.pendingCount(), 0);

    // Printed again under the same name: one row, for the new file.
    folder.write(QStringLiteral("SP0001.TXT"), "again");
    manager.ProcessSpoolers();
    // The reprinted file replaces the old row instead of adding a second row under the same name.
    EXPECT_EQ(shown().size(), 1);
    // Just past the display time since the second print, the row drops from the list.
    now += SpoolManager::ShowPrintedMs + 1;
    manager.ProcessSpoolers();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(printed.size(), 2);
}
