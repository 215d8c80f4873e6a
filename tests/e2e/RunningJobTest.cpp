#include "core/FileState.h"
#include "core/JobCancel.h"
#include "platform/cups/CupsPrintSpooler.h"
#include "support/EventLoopWait.h"
#include "support/ManagerHarness.h"
#include "support/PrintServer.h"

#include <QDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::engine;

namespace {

// The private server's spooler, whose jobs stop at their first bytes until the test lets
// them go on (or the job is called off), so that a test can act while a job runs.
class GatedSpooler : public PrintSpooler
{
public:
    GatedSpooler()
        : m_server(qEnvironmentVariable("CUPS_SERVER").toStdString())
    { }

    std::atomic_bool sending = false; // a job waits at its first bytes
    std::atomic_bool open = false; // jobs go on
    std::atomic_bool finished = false; // the server accepted a job

    std::vector<std::string> printerNames() override { return m_server.printerNames(); }
    std::vector<Paper> papers(const std::string& p) override { return m_server.papers(p); }
    std::vector<PaperSource> paperSources(const std::string& p) override { return m_server.paperSources(p); }
    std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& name, const JobOptions& options) override
    {
        return std::make_unique<Job>(*this, m_server.startJob(printer, name, options));
    }

private:
    class Job : public PrintJob
    {
    public:
        Job(GatedSpooler& gate, std::unique_ptr<PrintJob> job)
            : m_gate(gate)
            , m_job(std::move(job))
        { }
        void write(const char* data, std::size_t size) override
        {
            m_job->write(data, size);
            m_gate.sending = true;
            while (!m_gate.open && !JobCancel::requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        void finish() override
        {
            m_job->finish();
            m_gate.finished = true;
        }

    private:
        GatedSpooler& m_gate;
        std::unique_ptr<PrintJob> m_job;
    };

    CupsPrintSpooler m_server;
};

// Slot 1 prints RAW on the private server's raw printer through the gated spooler; the
// manager runs with polling (no folder checks at the start).
class RunningJob : public PrintServerTest
{
protected:
    RunningJob()
        : harness(std::make_unique<GatedSpooler>())
    {
        harness.useSlot(1, folder.path(), QString::fromLatin1(PrintServer::RawPrinter));
        harness.settings.SetPolling(true);
        QObject::connect(
            &manager, &SpoolManager::jobFinished, [this](const JobOutcome& o) { outcomes.append(o); });
    }

    GatedSpooler& gate() { return static_cast<GatedSpooler&>(*harness.spooler); }
    // Starts the manager and waits until the job of the first file waits at its first bytes.
    void startAndWaitForTheJob()
    {
        manager.SetRunning(true);
        ASSERT_TRUE(waitUntil([&] { return gate().sending.load(); }));
    }
    QStringList spoolFiles() const { return QDir(folder.path()).entryList(QDir::Files); }
    // Four blocks of the raw path.
    static QByteArray document(char c) { return QByteArray(8000, c) + "\r\n\f"; }

    ManagerHarness harness;
    SpoolManager& manager = harness.manager;
    TempDir folder;
    QList<JobOutcome> outcomes;
};

} // namespace

TEST_F(RunningJob, TheWindowsEventsGoOnAndStopCallsTheJobOffLeavingTheFileForTheNextStart)
{
    const QString path = folder.write(QStringLiteral("SP0001.TXT"), document('a'));
    startAndWaitForTheJob();

    // The manager's thread is free while the job sends: its timers fire.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    EXPECT_TRUE(waitUntil([&] { return ticks >= 5; }));
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printing });
    EXPECT_TRUE(manager.cycleRunning());
    // It cannot be set aside while it prints.
    QString error;
    EXPECT_FALSE(manager.skipFile(1, QStringLiteral("SP0001.TXT"), &error));
    EXPECT_EQ(error, QStringLiteral("SP0001.TXT wordt nu afgedrukt"));

    manager.acStopExecute();
    ASSERT_TRUE(waitUntil([&] { return !manager.cycleRunning(); }));
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Cancelled });
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].result, JobOutcome::Result::Cancelled);
    EXPECT_TRUE(outcomes[0].reason.contains(QStringLiteral("blijft staan")));
    EXPECT_EQ(folder.read(QStringLiteral("SP0001.TXT")), document('a'));
    EXPECT_EQ(manager.failingCount(), 0);
    // The job the server had begun is withdrawn, and nothing printed.
    server.waitUntilIdle(mark);
    const auto states = server.jobStatesSince(mark, PrintServer::RawPrinter);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].second, 7); // cancelled
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
    // A stopped manager's cycle does not come back by itself, nor shows activity.
    EXPECT_FALSE(manager.timerArmed());
    EXPECT_EQ(harness.indicators.activity(), Indicators::Activity::Inactive);

    // The next start prints it once.
    gate().open = true;
    manager.SetRunning(true);
    manager.waitForCycle();
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, document('a'));
    EXPECT_FALSE(QFile::exists(path));
    manager.SetRunning(false);
}

TEST_F(RunningJob, AChangeOfTheSettingsLetsTheRunningJobFinishAndStartsNoOther)
{
    folder.write(QStringLiteral("SP0001.TXT"), document('a'));
    folder.write(QStringLiteral("SP0002.TXT"), document('b'));
    startAndWaitForTheJob();
    bool stoppedByChange = false;
    QObject::connect(&manager, &SpoolManager::stoppedByChange, [&] { stoppedByChange = true; });

    harness.settings.slot(2)->setFontSize(14);
    EXPECT_TRUE(stoppedByChange);
    EXPECT_FALSE(manager.IsRunning());
    gate().open = true;
    ASSERT_TRUE(waitUntil([&] { return !manager.cycleRunning(); }));

    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].result, JobOutcome::Result::Printed);
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(spoolFiles().size(), 1);
    runEventLoopFor(50);
    EXPECT_EQ(outcomes.size(), 1);
}

TEST_F(RunningJob, TheProgramsEndCallsARunningJobOffAndSettlesOneTheServerAlreadyAccepted)
{
    // Called off: the file stays.
    folder.write(QStringLiteral("SP0001.TXT"), document('a'));
    startAndWaitForTheJob();
    manager.shutdown();
    EXPECT_FALSE(manager.cycleRunning());
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Cancelled });
    EXPECT_EQ(folder.read(QStringLiteral("SP0001.TXT")), document('a'));

    // Accepted by the server, its outcome not yet seen by the event loop: the file goes now,
    // so that the next start does not print it again.
    gate().open = true;
    gate().sending = false;
    manager.SetRunning(true);
    // Without the event loop, so that the outcome stays unseen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gate().finished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(gate().finished);
    manager.shutdown();
    EXPECT_FALSE(manager.cycleRunning());
    EXPECT_EQ(outcomes.last().result, JobOutcome::Result::Printed);
    EXPECT_TRUE(spoolFiles().isEmpty());
    EXPECT_EQ(server.waitForJobs(mark, PrintServer::RawPrinter, 1).size(), 1u);
}

TEST_F(RunningJob, DebugMessagesOfAJobAreShownOnTheManagersThreadOneAtATime)
{
    harness.settings.writeValue("Algemeen", "Debug", "1");
    folder.write(QStringLiteral("SP0001.TXT"), "kort\r\n");
    gate().open = true;
    QStringList threads;
    harness.messages.onShow = [&](const QString&) {
        threads.append(QThread::currentThread() == manager.thread() ? QStringLiteral("manager")
                                                                    : QStringLiteral("other"));
    };
    manager.ProcessSpoolers();
    EXPECT_TRUE(harness.messages.shown.contains(QStringLiteral("PrintToPrinter")));
    EXPECT_TRUE(harness.messages.shown.indexOf(QStringLiteral("OpenPrinter"))
        < harness.messages.shown.indexOf(QStringLiteral("PrintToPrinter")));
    EXPECT_FALSE(threads.contains(QStringLiteral("other")));
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printed });
}
