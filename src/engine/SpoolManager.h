#pragma once

#include "core/Services.h"
#include "core/Settings.h"
#include "core/SpoolerSlot.h"
#include "engine/CycleTimer.h"
#include "engine/FolderScanner.h"
#include "engine/JobOutcome.h"
#include "engine/JobRunner.h"
#include "engine/OutcomeSettler.h"
#include "engine/PrintJournal.h"
#include "engine/SpoolMask.h"
#include "engine/StartValidation.h"
#include "engine/StatusRows.h"
#include "engine/UserChoices.h"
#include "platform/ExclusiveOpen.h"
#include "platform/SpoolDirectory.h"
#include "platform/WriteWatch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace quillmar::core {
class SpoolerSlot;
} // namespace quillmar::core

namespace quillmar::engine {

// The print manager: start and stop, the folder watches, and the spooler cycle with its one
// timer. Runs on Qt Core alone, so the tray program and the headless mode share it. Its parts:
//   FolderScanner   lists a slot's folder and gives each file its state
//   JobRunner       runs one job at a time on the job thread
//   OutcomeSettler  settles each job's end: row, journal, file, retries, outcome
// All of them work on the manager's thread, except the jobs themselves.
//
// A cycle lists the folders and hands the ready files, one at a time, to the job thread: one
// file of each active slot in turn, each slot's in folder order. The next one goes when the
// last one's outcome is in, and the cycle ends when none is left. The window stays
// responsive meanwhile. Stop calls the running job off (its print job is withdrawn and its
// file stays); a change of the settings lets it finish but starts no other.
class SpoolManager : public QObject
{
    Q_OBJECT
public:
    // The pause after every cycle before the next one looks again; by default SettleMs,
    // or QUILLMAR_SETTLE_MS milliseconds from the environment (for tests).
    static constexpr int SettleMs = 2000;
    // The polling wait used when "Interval" is 0 or below.
    static constexpr int DefaultPollingMs = 5000;
    int settleDelay() const { return m_settleMs; }
    void setSettleDelay(int ms);
    // Whether the kernel's write and close events of folder are followed (while running).
    bool followsWritesIn(const QString& folder) const { return m_writeWatch.watching(folder); }
    // The least time between two progress reports of a job (jobProgress).
    static constexpr int ProgressMs = 250;
    void setProgressInterval(int ms);
    // How long a printed file stays in its list as "afgedrukt" after it has gone.
    static constexpr qint64 ShowPrintedMs = OutcomeSettler::ShowPrintedMs;
    // Takes the "afgedrukt" rows whose time is over out of the lists: a running manager looks
    // at its folders again, a stopped one drops the rows. Runs by itself when a printed row's
    // time is over.
    void fadePrinted();

    // Hooks itself into the settings so that every save stops a running manager. The
    // journal lies beside the settings file (its name with the extension ".journal").
    explicit SpoolManager(core::Services services, QObject* parent = nullptr);
    ~SpoolManager() override;
    // The services it works with (on its own thread).
    core::Services services() const { return m_services; }

    // Start and stop. Stop calls a running job off; the job's file stays.
    void acStartExecute();
    void acStopExecute();
    void SetRunning(bool running);
    // Every save of the settings stops a running manager through this; a running job
    // finishes, made with the settings it began with.
    void stopForChange();
    // Before the program ends (also when the manager is destroyed): calls a running job off
    // and waits for it, and settles its outcome. The manager stays stopped.
    void shutdown();
    bool IsRunning() const { return m_running; }
    QString tooltip() const { return m_tooltip; }
    // The folders the running manager watches (none with polling).
    QStringList watchedFolders() const;

    // The spooler cycle and its timer. A cycle asked for while one runs is run once after
    // it, never inside it. ProcessSpoolers runs a cycle and returns when it is over (the
    // event loop runs meanwhile); called while one runs, it returns at once. The timer's
    // tick starts the cycle without waiting; StartFadeTimer does what the tick does and
    // waits for the cycle it started.
    void ProcessSpoolers();
    void StartFadeTimer();
    // Returns when the running cycle is over, at once when none runs.
    void waitForCycle();
    // Prints one file on this thread through the slot's output mode.
    bool PrintSpoolFile(const QString& printer, const platform::SpoolFile& file, int slot);

    // State of the cycle's timer, for the window and for tests: whether it is armed, the
    // files still waiting after the last cycle, and what its tick will do.
    bool timerArmed() const { return m_timer.armed(); }
    bool timerTickScheduled() const { return m_timer.tickScheduled(); }
    int timerInterval() const { return m_timer.interval(); }
    int pendingCount() const { return m_timer.pending(); }
    CycleTimer::Next nextTick() const { return m_timer.next(); }
    bool cycleRunning() const { return m_inCycle; }
    // Every slot's status rows: what each file in its folder is doing.
    const StatusRows& statusRows() const { return m_rows; }
    StatusRows& statusRows() { return m_rows; }

    // Report-definition jobs: tried first for every ready file while "UseReport" is on.
    using ReportJobPrinter = JobRunner::ReportJobPrinter;
    void setReportJobPrinter(ReportJobPrinter printer) { m_runner.setReportJobPrinter(std::move(printer)); }
    using OutputPaths = JobRunner::OutputPaths;
    void setOutputPaths(OutputPaths paths) { m_runner.setOutputPaths(std::move(paths)); }

    // Failing files wait before they are tried again (RetrySchedule). This tries every one of
    // them in a cycle that starts from the event loop: the refresh button, and "Opnieuw
    // afdrukken" on a failing row.
    void retryNow();
    int failingCount() const { return m_settler.failingCount(); }
    // "<slot>/<file>" of every failing file.
    QStringList failingFiles() const { return m_settler.failingFiles(); }
    // Moves a spool file of the slot into its "niet afgedrukt" folder (never deletes it) and
    // reports it as skipped. False with the reason in error when it cannot be moved.
    bool skipFile(int slot, const QString& file, QString* error);
    // Puts the kept copy of an earlier outcome back into its slot's folder, so that the
    // cycle prints it again; as chosen, when a choice is given (it is not asked again).
    // False with the reason in error.
    bool reprint(const JobOutcome& outcome, QString* error, const JobChoice* choice = nullptr);

    // A slot that shows each file first or asks for its printer needs someone at the window.
    // Without one (headless, the default) its files print as usual, which is said once per
    // slot; with one, each ready file waits for the user (fileWaitsForUser).
    void setUserPresent(bool present) { m_userPresent = present; }
    bool waitsForUser(int slot, const QString& file) const { return m_choices.waiting(slot, file); }
    // The user's decision for a file that waits: it is printed (or written, or set aside) in
    // the next cycle, which starts at once. False with the reason in error when the file
    // does not wait (any more) or cannot be set aside.
    bool decide(int slot, const QString& file, const JobChoice& choice, QString* error);
    // The steady clock of retries, of the "afgedrukt" rows and of files whose writer nobody
    // can see, in milliseconds; tests set it.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void runningChanged(bool running); // acStart / acStop enabled states follow
    // A change of the settings stopped the running manager; it stays stopped until Start.
    void stoppedByChange();
    void tooltipChanged(const QString& tooltip);
    // The start refused slot n because of the field, for the reason in words; the window
    // shows itself on that slot's tab with the field marked (the message itself, with the
    // slot and the reason, goes through UserMessages).
    void startRefused(int slot, const QString& message, StartField field, const QString& reason);
    // An output path failed with an error; the file stays and is tried again. The cycle
    // shows no message box for it (it would come back every two seconds); the window and
    // the headless log may show the text.
    // The message is the failure's own text, with the reason in words after it.
    void printFailed(int slot, const QString& file, const QString& message);
    // Something happened to slot n's folder that the user should know, in words: it went
    // away (nothing prints from it meanwhile), it is back and watched again, or another
    // folder took its place that is not used.
    void folderNotice(int slot, const QString& folder, const QString& message);
    // One for every file that was printed, failed, or was skipped.
    void jobFinished(const JobOutcome& outcome);
    // How far the file that prints now has come; a few times a second at most, and only for a
    // job that takes longer than that. Made on the job thread, received on this one.
    void jobProgress(int slot, const QString& file, const core::JobProgressState& state);
    // A file began to fail, or stopped failing.
    void failuresChanged();
    void cycleFinished();
    // A ready file of a slot that asks the user waits for a decision (decide); said once per
    // file (again after a change of the file).
    void fileWaitsForUser(int slot, const QString& file);

private:
    // Start and stop (SpoolManager.cpp).
    void debugMessage(const QString& text);
    void setTooltip(const QString& text);
    void setRunningState(bool running);
    void stop(bool callOffRunningJob);
    void startNoMoreJobs();
    int firstInvalidSlot(StartProblem* problem);
    bool watchFolders();
    void unwatchAll();
    // A running manager watches the folder again where its watch went with the folder; anew:
    // the watches were on the folder that went.
    void watchAgain(const QString& folder, bool anew);
    // Runs a cycle when an active slot's folder is no longer what the last cycle found there.
    void checkFolders();
    void requestCycle();
    // The polling wait: "Interval", or the default when it is 0 or below (said once).
    int pollingInterval();

    // The cycle (SpoolerCycle.cpp): list the folders, print their ready files one job at a
    // time taking the slots in turn, end; the timer's tick starts the next one.
    struct QueuedFile
    {
        int slot = 0;
        int row = 0;
        QByteArray name;
        platform::FileStamp stamp;
        std::shared_ptr<const platform::SpoolDirectory> dir;
        JobChoice choice; // as the user chose, in a slot that asks
    };
    void settleTick();
    void beginCycle();
    void listSlots();
    void listSlot(int slot, std::deque<QueuedFile>& ready);
    // Whether the ready file in the row goes now: as the user chose, or (without a user)
    // as usual. Else its row waits for the user.
    bool goesNow(const core::SpoolerSlot& slot, int row, QueuedFile& queued);
    // Says in the log and the window when the journal stops or starts being written again.
    void reportJournal();
    void printNext();
    void startJob(QueuedFile queued, platform::SpoolFile file);
    void endCycle();
    int activeRowCount() const;

    core::Services m_services;
    StatusRows m_rows;
    bool m_running = false;
    QString m_tooltip;
    QFileSystemWatcher* m_watcher = nullptr;
    // Writes and closes in the active slots' folders while the manager runs.
    platform::WriteWatch m_writeWatch;
    CycleTimer m_timer;
    // Runs a requested cycle from the event loop: folder notifications that come in a
    // burst make one cycle, and a request during a cycle runs after it.
    QTimer m_requestedCycle;
    // While folders are watched: looks at them every settle delay (checkFolders).
    QTimer m_folderCheck;
    bool m_inCycle = false;
    bool m_cycleAgain = false;
    int m_settleMs = SettleMs;
    bool m_intervalReported = false;
    QElapsedTimer m_steady;
    std::function<qint64()> m_clock;
    PrintJournal m_journal;
    QString m_journalReported; // the journal's failure as last said
    FolderScanner m_scanner;
    OutcomeSettler m_settler;

    // The running cycle: its mask and open test, and the files still to print.
    std::optional<SpoolMask> m_cycleMask;
    std::unique_ptr<platform::ExclusiveOpenTest> m_openTest;
    std::deque<QueuedFile> m_queue;
    // The files that wait for the user, and the choices made.
    UserChoices m_choices;
    bool m_userPresent = false;
    std::array<bool, core::Settings::SlotCount> m_askingReported {}; // said that no user is there
    // Stop came while the cycle ran: it ends without arming the timer again.
    bool m_stoppedDuringCycle = false;
    // Last, so that it is gone (its job ended) before anything its jobs use.
    JobRunner m_runner;
};

} // namespace quillmar::engine
