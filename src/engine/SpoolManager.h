#pragma once

#include "core/JobProgress.h"
#include "core/Services.h"
#include "core/SpoolerSlot.h"
#include "engine/CycleTimer.h"
#include "engine/JobOutcome.h"
#include "engine/JobThread.h"
#include "engine/PrintJournal.h"
#include "engine/RetrySchedule.h"
#include "engine/SpoolMask.h"
#include "engine/StartValidation.h"
#include "platform/ExclusiveOpen.h"
#include "platform/FailureWords.h"
#include "platform/SpoolDirectory.h"
#include "platform/WriteWatch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class JobServices;
class QFileSystemWatcher;
class SpoolerSlot;

// The print manager: start and stop, the folder watches, and the spooler cycle with its
// one timer. Runs on Qt Core alone, so the tray program and the headless mode share it.
//
// The cycle lists the folders on the manager's thread and hands the ready files, one at a
// time, to the job thread: one file of each active slot in turn, each slot's in folder order.
// The next one goes when the last one's outcome is in, and the cycle ends when none is left.
// The window stays responsive meanwhile. Stop calls the running job off (its print job is
// withdrawn and its file stays); a change of the settings lets it finish but starts no other.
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
    // Whether the kernel's write and close events of folder are followed (while running).
    bool followsWritesIn(const QString& folder) const { return m_writeWatch.watching(folder); }
    void setSettleDelay(int ms) { m_settleMs = ms; }
    // The least time between two progress reports of a job (jobProgress).
    static constexpr int ProgressMs = 250;
    void setProgressInterval(int ms) { m_progressMs = ms; }
    // How long a printed file stays in its list as "afgedrukt" after it has gone.
    static constexpr qint64 ShowPrintedMs = 10000;
    // Takes the "afgedrukt" rows whose time is over out of the lists: a running manager looks
    // at its folders again, a stopped one drops the rows. Runs by itself when a printed row's
    // time is over.
    void fadePrinted();
    // How often a print server that did not answer is asked again while files wait for it.
    static constexpr qint64 ServerProbeMs = 5000;

    // Hooks itself into the settings so that every save stops a running manager. The
    // journal lies beside the settings file (its name with the extension ".journal").
    explicit SpoolManager(Services services, QObject* parent = nullptr);
    ~SpoolManager() override;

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
    bool PrintSpoolFile(const QString& printer, const SpoolFile& file, int slot);

    // State of the cycle's timer, for the window and for tests.
    bool timerArmed() const { return m_timer.armed(); }
    bool timerTickScheduled() const { return m_timer.tickScheduled(); }
    int timerInterval() const { return m_timer.interval(); }
    int pendingCount() const { return m_timer.pending(); }
    bool cycleRunning() const { return m_inCycle; }

    // Report-definition jobs: tried first for every ready file while "UseReport" is on.
    // Answers true when the file was a report job and was printed as one. Until one is
    // set, no file is a report job.
    // Called on the job thread with the job's services.
    using ReportJobPrinter
        = std::function<bool(Services& services, const QString& printer, const SpoolFile& file, int slot)>;
    void setReportJobPrinter(ReportJobPrinter printer);

    // The output paths a file is handed to by its slot's output mode; raw and formatted
    // printing unless replaced. Called on the job thread with the job's services.
    struct OutputPaths
    {
        std::function<bool(Services&, const QString& printer, const SpoolFile& file, int slot)> raw;
        std::function<bool(Services&, const QString& printer, const SpoolFile& file, int slot, bool pdf)>
            formatted;
    };
    void setOutputPaths(OutputPaths paths);

    // Failing files wait before they are tried again (RetrySchedule). This tries every one of
    // them in a cycle that starts from the event loop: the refresh button, and "Opnieuw
    // afdrukken" on a failing row.
    void retryNow();
    int failingCount() const { return m_retries.count(); }
    // "<slot>/<file>" of every failing file.
    QStringList failingFiles() const { return m_retries.keys(); }
    // Moves a spool file of the slot into its "niet afgedrukt" folder (never deletes it) and
    // reports it as skipped. False with the reason in error when it cannot be moved.
    bool skipFile(int slot, const QString& file, QString* error);
    // Puts the kept copy of an earlier outcome back into its slot's folder, so that the
    // cycle prints it again. False with the reason in error.
    bool reprint(const JobOutcome& outcome, QString* error);
    // The steady clock of retries and of the "afgedrukt" rows, in milliseconds; tests set it.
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
    void jobProgress(int slot, const QString& file, const JobProgressState& state);
    // A file began to fail, or stopped failing.
    void failuresChanged();
    void cycleFinished();

private:
    void debugMessage(const QString& text);
    void setTooltip(const QString& text);
    void setRunningState(bool running);
    void stop(bool callOffRunningJob);
    void startNoMoreJobs();
    int firstInvalidSlot(StartProblem* problem);
    // The second of two active slots whose folders are one, with the message; 0 if none.
    int slotSharingAFolder(QString* message);
    bool watchFolders();
    void unwatchAll();
    void requestCycle();
    // The timer's tick: the cycle it starts runs on without waiting.
    void settleTick();
    // The cycle's steps: list the folders, print their ready files one job at a time, taking
    // the slots in turn, end.
    void beginCycle();
    void printNext();
    void endCycle();
    // What the cycle keeps about a slot's folder between cycles.
    struct SlotState
    {
        // The folder as the first cycle after the start found it, and the path it is at with
        // every link resolved. A later cycle that finds another folder under the configured
        // path takes it only when it is that folder made anew: at the same place and of the
        // same owner (or ours); from any other it prints nothing.
        std::optional<FileStamp> folder;
        QString realPath;
        bool swapReported = false;
        // The folder was missing at the last look while the manager ran (and that was said).
        bool gone = false;
        // What the last cycle found under the path (nothing: no folder), for checkFolders.
        std::optional<FileStamp> looked;
        // Per file name: the file as last seen, and since when it has not changed (for
        // files whose readiness only time can tell).
        struct Seen
        {
            FileStamp stamp;
            qint64 sinceMs;
        };
        QHash<QByteArray, Seen> seen;
        // The names of the status list's rows, as bytes, and each row's file.
        QList<QByteArray> names;
        QList<FileStamp> stamps;
    };

    // A ready file of the cycle, waiting for its turn.
    struct QueuedFile
    {
        int slot = 0;
        int row = 0;
        QByteArray name;
        FileStamp stamp;
        std::shared_ptr<const SpoolDirectory> dir;
    };
    void listSlots();
    // Says in the log and the window when the journal stops or starts being written again.
    void reportJournal();
    // Lists the slot's folder into its status list and adds its ready files to ready.
    void processSlot(
        SpoolerSlot& slot, const SpoolMask& mask, ExclusiveOpenTest& openTest, std::deque<QueuedFile>& ready);
    std::optional<SpoolDirectory> openFolder(SpoolerSlot& slot);
    // Takes dir as the slot's folder: what was seen of the one before is forgotten.
    void takeFolder(int slot, const SpoolDirectory& dir, const QString& realPath);
    // A running manager watches the folder again where its watch went with the folder.
    void watchAgain(const QString& folder);
    // Runs a cycle when an active slot's folder is no longer what the last cycle found there
    // (gone, back, another one): a folder moved away, made anew or mounted over raises no
    // notification of its own watch.
    void checkFolders();
    QString rowStatus(
        int slot, const SpoolDirectory& dir, const SpoolDirectory::Entry& entry, ExclusiveOpenTest& openTest);
    QString readyStatus(
        int slot, const SpoolDirectory& dir, const QByteArray& name, ExclusiveOpenTest& openTest);
    bool isSettled(int slot, const QByteArray& name, const FileStamp& stamp);
    // What the start after a crash makes of a file whose job was on its way (ServerJobs.cpp).
    enum class ServerJobSettled {
        Printed, // the server has the job whole: the file goes
        Kept, // the server does not know the job: the file stays, not printed again
        PrintAnew, // nothing of the job prints: the file is printed again
        Unknown, // the server cannot be asked now
    };
    ServerJobSettled settleServerJob(const PrintJournal::Entry& entry);
    // What a job answers: printed, not printed, or the failure it raised.
    struct JobResult
    {
        bool printed = false;
        bool raised = false;
        QString message;
        QString words;
        ExplainedError::Cause cause = ExplainedError::Cause::Other;
        QString notes;
        int pages = 0;
        QString written; // the PDF file written, under its final name
    };
    void queueReadyRows(
        SpoolerSlot& slot, const std::shared_ptr<const SpoolDirectory>& dir, std::deque<QueuedFile>& ready);
    void startJob(QueuedFile queued, SpoolFile file);
    void finishJob(
        const QueuedFile& queued, JobOutcome outcome, const FileStamp& printed, const JobResult& result);
    // Runs on the job thread.
    bool printRow(Services& services, const QString& printer, const SpoolFile& file, int slot) const;
    bool printWith(Services& services, const QString& printer, const SpoolFile& file, int slot) const;
    int activeRowCount() const;
    void forgetFolders();
    // The polling wait: "Interval", or the default when it is 0 or below (said once).
    int pollingInterval();

    // Outcomes of the cycle (CycleOutcomes.cpp).
    qint64 now() const { return m_clock(); }
    JobOutcome outcomeFor(int slot, const QString& path, const QByteArray& nameBytes = {});
    void showWaitingFailures(int slot, QList<StatusRow>& rows);
    void showRecentlyPrinted(int slot, QList<StatusRow>& rows);
    void retryWhenServerIsBack();
    void finishPrinted(SpoolerSlot& slot, qsizetype row, JobOutcome outcome, const SpoolDirectory& dir,
        const QByteArray& name, const FileStamp& printed);
    void finishFailed(SpoolerSlot& slot, qsizetype row, JobOutcome outcome, const QString& message,
        const QString& words, bool serverDown, bool raised);
    void finishOutcome(const JobOutcome& outcome, bool wasFailing);
    void finishCancelled(
        SpoolerSlot& slot, qsizetype row, JobOutcome outcome, const QString& words, const QString& status);

    Services m_services;
    bool m_running = false;
    QString m_tooltip;
    QFileSystemWatcher* m_watcher = nullptr;
    CycleTimer m_timer;
    // Runs a requested cycle from the event loop: folder notifications that come in a
    // burst make one cycle, and a request during a cycle runs after it.
    QTimer m_requestedCycle;
    // While folders are watched: looks at them every settle delay (checkFolders).
    QTimer m_folderCheck;
    bool m_inCycle = false;
    bool m_cycleAgain = false;
    ReportJobPrinter m_reportJobPrinter;
    OutputPaths m_outputPaths;
    PrintJournal m_journal;
    QString m_journalReported; // the journal's failure as last said
    // Writes and closes in the active slots' folders while the manager runs.
    WriteWatch m_writeWatch;
    // A test hook: end the process right after a job was accepted, before its file goes.
    bool m_exitAfterAccept = false;
    std::array<SlotState, 5> m_slots;
    int m_settleMs = SettleMs;
    int m_progressMs = ProgressMs;
    bool m_intervalReported = false;
    RetrySchedule m_retries;
    QElapsedTimer m_steady;
    std::function<qint64()> m_clock;
    qint64 m_lastServerProbe = -ServerProbeMs;
    // Per slot: files printed lately, by name, with the time they went.
    struct Printed
    {
        QString file;
        qint64 at = 0;
        QString note; // what the output path remarked
    };
    QHash<int, QList<Printed>> m_recentlyPrinted;

    // The running cycle: its mask and open test, the files still to print, and the services
    // of its jobs (made for the first one).
    std::optional<SpoolMask> m_cycleMask;
    std::unique_ptr<ExclusiveOpenTest> m_openTest;
    std::deque<QueuedFile> m_queue;
    std::shared_ptr<JobServices> m_jobServices;
    // Stop came while the cycle ran: it ends without arming the timer again.
    bool m_stoppedDuringCycle = false;
    // Last, so that it is gone (its job ended) before anything its jobs use.
    JobThread m_jobs;
};
