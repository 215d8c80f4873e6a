#pragma once

#include "core/Services.h"
#include "engine/CycleTimer.h"
#include "engine/PrintJournal.h"
#include "platform/ExclusiveOpen.h"
#include "platform/SpoolDirectory.h"
#include "platform/WriteWatch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class QFileSystemWatcher;
class SpoolerSlot;
class SpoolMask;

// The print manager: start and stop, the folder watches, and the spooler cycle with its
// one timer. Runs on Qt Core alone, so the tray program and the headless mode share it.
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
    void setSettleDelay(int ms) { m_settleMs = ms; }

    // Hooks itself into the settings so that every save stops a running manager. The
    // journal lies beside the settings file (its name with the extension ".journal").
    explicit SpoolManager(Services services, QObject* parent = nullptr);
    ~SpoolManager() override;

    // Start and stop.
    void acStartExecute();
    void acStopExecute();
    void SetRunning(bool running);
    bool IsRunning() const { return m_running; }
    QString tooltip() const { return m_tooltip; }
    // The folders the running manager watches (none with polling).
    QStringList watchedFolders() const;

    // The spooler cycle and its timer. A cycle asked for while one runs is run once after
    // it, never inside it.
    void ProcessSpoolers();
    void StartFadeTimer();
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
    using ReportJobPrinter = std::function<bool(const QString& printer, const SpoolFile& file, int slot)>;
    void setReportJobPrinter(ReportJobPrinter printer);

    // The output paths a file is handed to by its slot's output mode; raw and formatted
    // printing unless replaced.
    struct OutputPaths
    {
        std::function<bool(Services&, const QString& printer, const SpoolFile& file, int slot)> raw;
        std::function<bool(Services&, const QString& printer, const SpoolFile& file, int slot, bool pdf)>
            formatted;
    };
    void setOutputPaths(OutputPaths paths);

Q_SIGNALS:
    void runningChanged(bool running); // acStart / acStop enabled states follow
    void tooltipChanged(const QString& tooltip);
    // The start refused slot n; the window shows itself on that slot's tab (the message
    // itself goes through UserMessages).
    void startRefused(int slot, const QString& message);
    // An output path failed with an error; the file stays and is tried again. The cycle
    // shows no message box for it (it would come back every two seconds); the window and
    // the headless log may show the text.
    void printFailed(int slot, const QString& file, const QString& message);
    void cycleFinished();

private:
    void debugMessage(const QString& text);
    void setTooltip(const QString& text);
    void setRunningState(bool running);
    int firstInvalidSlot();
    // The second of two active slots whose folders are one, with the message; 0 if none.
    int slotSharingAFolder(QString* message);
    bool watchFolders();
    void unwatchAll();
    void requestCycle();
    // What the cycle keeps about a slot's folder between cycles.
    struct SlotState
    {
        // The folder as the first cycle after the start found it; a later cycle that finds
        // another folder under the configured path prints nothing from it.
        std::optional<FileStamp> folder;
        bool swapReported = false;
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

    void processSlot(SpoolerSlot& slot, const SpoolMask& mask, ExclusiveOpenTest& openTest);
    std::optional<SpoolDirectory> openFolder(SpoolerSlot& slot);
    QString rowStatus(
        int slot, const SpoolDirectory& dir, const SpoolDirectory::Entry& entry, ExclusiveOpenTest& openTest);
    bool isSettled(int slot, const QByteArray& name, const FileStamp& stamp);
    // Prints the ready rows in order; false when the slot stopped at a failure.
    void printReadyRows(SpoolerSlot& slot, const SpoolDirectory& dir, ExclusiveOpenTest& openTest);
    bool printRow(SpoolerSlot& slot, const SpoolFile& file);
    int activeRowCount() const;
    void forgetFolders();
    // The polling wait: "Interval", or the default when it is 0 or below (said once).
    int pollingInterval();

    Services m_services;
    bool m_running = false;
    QString m_tooltip;
    QFileSystemWatcher* m_watcher = nullptr;
    CycleTimer m_timer;
    // Runs a requested cycle from the event loop: folder notifications that come in a
    // burst make one cycle, and a request during a cycle runs after it.
    QTimer m_requestedCycle;
    bool m_inCycle = false;
    bool m_cycleAgain = false;
    ReportJobPrinter m_reportJobPrinter;
    OutputPaths m_outputPaths;
    PrintJournal m_journal;
    // Writes and closes in the active slots' folders while the manager runs.
    WriteWatch m_writeWatch;
    // A test hook: end the process right after a job was accepted, before its file goes.
    bool m_exitAfterAccept = false;
    std::array<SlotState, 5> m_slots;
    int m_settleMs = SettleMs;
    bool m_intervalReported = false;
    QElapsedTimer m_clock;
};
