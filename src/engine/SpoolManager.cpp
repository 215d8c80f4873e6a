/*
 * Holds the manager's start and stop logic, its folder watches and its cycle requests. The
 * constructor connects scanner, settler, watcher and timers to the manager's signals and slots,
 * and hooks the settings' stop hook. A start is refused when two slots share a folder; without
 * polling, it is also refused when an active slot is invalid or a watch cannot be added. Otherwise
 * the start resets the scanner and write watches, marks the manager running and begins a cycle.
 * Stop, stop for a change and shutdown all clear the queue and differ only in whether the running
 * job is called off. Watcher notifications, the periodic folder check and the scanner's callbacks
 * all end in requestCycle, which never starts a cycle inside a running one.
 */
#include "engine/SpoolManager.h"

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/StartValidation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace quillmar::engine {

namespace {

const QString TooltipBeforeFirstStart = QStringLiteral("Quillmar Printmanager\r\nInactief");
const QString TooltipRunning = QStringLiteral("Quillmar Printmanager - Actief ");
const QString TooltipStopped = QStringLiteral("Quillmar Printmanager - Inactief ");
const QString InvalidSlotMessage = QStringLiteral("Geef geldige Mappen en/of Printer op!");

// Named after the settings file, in the settings' state folder (by default beside it).
QString journalPathFor(const core::Settings& settings)
{
    // Without a settings file path the journal gets an empty path.
    if (settings.iniPath().isEmpty())
        return {};
    const QFileInfo file(settings.iniPath());
    // completeBaseName keeps everything before the last dot, so a settings file "quillmar.ini"
    // gives "quillmar.journal" in the state folder.
    return QDir(settings.stateFolder()).filePath(file.completeBaseName() + QStringLiteral(".journal"));
}

} // namespace

// The scanner and settler get a lambda that calls m_clock at each use rather than a copy of it, so
// a clock set later with setClock reaches them too; m_steady is started in the body, before
// beginCycle can run.
SpoolManager::SpoolManager(core::Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_tooltip(TooltipBeforeFirstStart)
    , m_watcher(new QFileSystemWatcher(this))
    , m_clock([this] { return m_steady.elapsed(); })
    , m_journal(journalPathFor(services.settings))
    , m_scanner(m_services, m_journal, m_writeWatch, [this] { return m_clock(); })
    , m_settler(m_services, m_rows, m_journal, [this] { return m_clock(); })
    , m_runner(m_journal)
{
    m_steady.start();
    m_scanner.onFolderNotice([this](int slot, const QString& folder, const QString& words) {
        Q_EMIT folderNotice(slot, folder, words);
    });
    m_scanner.onFolderTaken([this](const QString& folder, bool anew) { watchAgain(folder, anew); });
    setProgressInterval(ProgressMs);
    connect(&m_settler, &OutcomeSettler::printedRowsFading, this, &SpoolManager::fadePrinted);
    connect(&m_settler, &OutcomeSettler::printFailed, this, &SpoolManager::printFailed);
    connect(&m_settler, &OutcomeSettler::jobFinished, this, &SpoolManager::jobFinished);
    connect(&m_settler, &OutcomeSettler::failuresChanged, this, &SpoolManager::failuresChanged);
    // A burst of directory notifications becomes one cycle through requestCycle's zero-delay
    // single-shot timer.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SpoolManager::requestCycle);
    connect(&m_timer, &CycleTimer::tick, this, &SpoolManager::settleTick);
    m_requestedCycle.setSingleShot(true);
    m_requestedCycle.setInterval(0);
    connect(&m_requestedCycle, &QTimer::timeout, this, &SpoolManager::beginCycle);
    connect(&m_folderCheck, &QTimer::timeout, this, &SpoolManager::checkFolders);
    // Shutdown also runs on aboutToQuit, but only when an application object already exists at
    // construction.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SpoolManager::shutdown);
    // Every save of the settings now calls stopForChange; the destructor removes the hook again so
    // that a later save cannot reach a destroyed manager.
    m_services.settings.setStopHook([this] { stopForChange(); });
    bool ok = false;
    // ok is false when the variable is unset or not a number; then, as for a negative value such
    // as -5, the default of 2000 ms is used, while 0 is kept.
    const int settle = qEnvironmentVariableIntValue("QUILLMAR_SETTLE_MS", &ok);
    setSettleDelay(ok && settle >= 0 ? settle : SettleMs);
}

void SpoolManager::setSettleDelay(int ms)
{
    m_settleMs = ms;
    // The scanner keeps its own copy of the delay, so both must be set together.
    m_scanner.setSettleDelay(ms);
}

void SpoolManager::setProgressInterval(int ms)
{
    // The window learns how far the job has come through its own event loop.
    m_runner.setProgressReport(
        [this](int slot, const QString& file, const core::JobProgressState& state) {
            // The report is made on the job thread; the values are captured by copy and the signal
            // is emitted later from this object's thread.
            QMetaObject::invokeMethod(
                this, [this, slot, file, state] { Q_EMIT jobProgress(slot, file, state); },
                Qt::QueuedConnection);
        },
        ms);
}

int SpoolManager::pollingInterval()
{
    const int interval = m_services.settings.FInterval();
    if (interval > 0)
        return interval;
    // An interval of 0 would never end the wait, and polling would stop unseen.
    if (!m_intervalReported) {
        m_intervalReported = true;
        m_services.messages.showMessage(
            QStringLiteral("Interval %1 is ongeldig; de mappen worden elke %2 ms bekeken")
                .arg(interval)
                .arg(DefaultPollingMs));
    }
    return DefaultPollingMs;
}

SpoolManager::~SpoolManager()
{
    // Clearing the hook after shutdown leaves no path from the settings into this object.
    shutdown();
    m_services.settings.setStopHook(nullptr);
}

void SpoolManager::shutdown()
{
    // Shutdown also works on a stopped manager: after stopForChange a job may still run, and the
    // calls below cancel it anyway.
    if (m_running)
        SetRunning(false);
    startNoMoreJobs();
    m_runner.cancel();
    // The outcome of a job that the server accepted before it heard of the cancel is
    // settled now (its file goes), not left for the next start.
    m_runner.finishNow();
}

QStringList SpoolManager::watchedFolders() const
{
    return m_watcher->directories();
}

void SpoolManager::SetRunning(bool running)
{
    if (running)
        acStartExecute();
    else
        acStopExecute();
}

void SpoolManager::stopForChange()
{
    // Only a running manager is stopped; the signal tells the window that the stop came from a
    // change of the settings.
    if (!m_running)
        return;
    // The running job was made with the settings as they were and goes on; nothing after it.
    stop(false);
    Q_EMIT stoppedByChange();
}

void SpoolManager::acStartExecute()
{
    if (m_running)
        return;
    // Only the Windows NT family watches folders natively there; every platform we run on
    // does, so it counts as that family.
    debugMessage(QStringLiteral("VER_PLATFORM_WIN32_NT"));
    // Two active slots on one folder would each print its files: one job twice.
    QString shared;
    // A nonzero slot refuses the start; the text that SlotSharingAFolder fills is used both as the
    // message and as the reason.
    if (const int slot = SlotSharingAFolder(m_services.settings, &shared)) {
        Q_EMIT startRefused(slot, shared, StartField::Folder, shared);
        m_services.messages.showMessage(shared);
        return;
    }
    // With polling, the slots are not validated and no folder gets a QFileSystemWatcher watch.
    if (m_services.settings.GetPolling()) {
        debugMessage(QStringLiteral("Start: Polling"));
    } else {
        StartProblem problem;
        // firstInvalidSlot returns the first active slot with a problem, or 0 when there is none.
        if (const int slot = firstInvalidSlot(&problem)) {
            Q_EMIT startRefused(slot, InvalidSlotMessage, problem.field, problem.words);
            m_services.messages.showMessage(
                InvalidSlotMessage + QStringLiteral("\nSpooler %1: %2").arg(slot).arg(problem.words));
            return;
        }
        // watchFolders has already shown its message and removed every watch.
        if (!watchFolders())
            return;
    }
    // State from an earlier run is cleared before the first cycle, and write watches are rebuilt
    // for each active slot that has a folder, with or without polling.
    m_scanner.forget();
    m_stoppedDuringCycle = false;
    m_intervalReported = false;
    m_writeWatch.clear();
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        if (m_services.settings.SlotActive(n) && !m_services.settings.SlotFolder(n).isEmpty())
            m_writeWatch.watch(m_services.settings.SlotFolder(n));
    }
    // Running is set before beginCycle so that the scanner already counts as running in the first
    // cycle.
    setRunningState(true);
    if (!m_services.settings.GetPolling())
        m_folderCheck.start(m_settleMs > 0 ? m_settleMs : SettleMs);
    beginCycle();
}

void SpoolManager::acStopExecute()
{
    // The running job is called off: its print job is withdrawn from the server, its file
    // stays and prints after the next start.
    stop(true);
}

void SpoolManager::stop(bool callOffRunningJob)
{
    // Stopping a stopped manager does nothing, so its tooltip and indicators stay as they are.
    if (!m_running)
        return;
    // The queue is emptied first, so that a cycle in progress starts no new file while the timers
    // and watches are removed.
    startNoMoreJobs();
    if (callOffRunningJob)
        m_runner.cancel();
    m_timer.disarm();
    m_requestedCycle.stop();
    m_folderCheck.stop();
    unwatchAll();
    m_writeWatch.clear();
    m_services.indicators.setActivity(core::Indicators::Activity::Inactive);
    setRunningState(false);
    setTooltip(TooltipStopped);
}

// The running cycle prints nothing more and ends with its running job, without arming the
// timer again.
void SpoolManager::startNoMoreJobs()
{
    // Only the job already running goes on; the files queued behind it are dropped.
    m_queue.clear();
    // Outside a cycle this clears the flag, so an old stop cannot keep a later cycle from arming
    // the timer.
    m_stoppedDuringCycle = m_inCycle;
}

int SpoolManager::firstInvalidSlot(StartProblem* problem)
{
    core::Settings& settings = m_services.settings;
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        // The debug line is shown for inactive slots too.
        debugMessage(QStringLiteral("Start: check sp%1").arg(n));
        if (!settings.SlotActive(n))
            continue;
        *problem = startProblem(*settings.slot(n));
        if (*problem)
            return n;
    }
    return 0;
}

bool SpoolManager::watchFolders()
{
    core::Settings& settings = m_services.settings;
    // The tooltip gains the number of each active slot whose folder exists; with slots 1 and 3 it
    // ends in "Actief  1 3", since the base text ends in a space.
    QString tooltip = TooltipRunning;
    setTooltip(tooltip);
    // Old watches are dropped so that a new start watches only the folders valid now.
    unwatchAll();
    QStringList folders;
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        if (!settings.SlotActive(n))
            continue;
        debugMessage(QStringLiteral("Activate Monitor %1").arg(n));
        const QString folder = settings.SlotFolder(n);
        // A missing folder, or a path that is not a folder, is skipped without refusing the start
        // and does not appear in the tooltip.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        // Two slots on one folder share its watch.
        if (!folders.contains(folder))
            folders.append(folder);
        tooltip += QStringLiteral(" %1").arg(n);
    }
    setTooltip(tooltip);
    // With no folder to watch the start still goes ahead.
    if (folders.isEmpty())
        return true;
    // addPaths returns the paths it could not add; any failure removes every watch and refuses the
    // start, naming the first failed folder.
    const QStringList failed = m_watcher->addPaths(folders);
    if (failed.isEmpty())
        return true;
    unwatchAll();
    m_services.messages.showMessage(QStringLiteral("Kan de map %1 niet bewaken").arg(failed.first()));
    return false;
}

void SpoolManager::unwatchAll()
{
    const QStringList watched = m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
}

void SpoolManager::watchAgain(const QString& folder, bool anew)
{
    // Calls from the scanner after a stop are ignored.
    if (!m_running)
        return;
    // When the watched folder itself went away, its stale watches are removed before the path is
    // watched again.
    if (anew) {
        m_writeWatch.forget(folder);
        m_watcher->removePath(folder);
    }
    m_writeWatch.watch(folder);
    // With polling no watch is added, and a folder already watched is not added twice.
    if (!m_services.settings.GetPolling() && !m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
}

void SpoolManager::checkFolders()
{
    bool changed = false;
    // The loop stops at the first changed folder, since one cycle lists every slot anyway.
    for (int n = 1; n <= core::Settings::SlotCount && !changed; ++n) {
        const QString folder = m_services.settings.SlotFolder(n);
        if (m_services.settings.SlotActive(n) && !folder.isEmpty())
            changed = m_scanner.changedSinceListing(n, folder);
    }
    if (changed)
        requestCycle();
}

void SpoolManager::setRunningState(bool running)
{
    m_running = running;
    m_scanner.setRunning(running);
    m_services.indicators.setStarted(running);
    Q_EMIT runningChanged(running);
}

void SpoolManager::setTooltip(const QString& text)
{
    // The signal goes out only when the text really changes.
    if (m_tooltip == text)
        return;
    m_tooltip = text;
    Q_EMIT tooltipChanged(text);
}

void SpoolManager::debugMessage(const QString& text)
{
    if (m_services.settings.IsDebug())
        m_services.messages.showMessage(text);
}

void SpoolManager::requestCycle()
{
    // Several requests during a cycle collapse into one flag; outside a cycle, restarting the
    // pending timer still gives a single timeout.
    if (m_inCycle)
        m_cycleAgain = true;
    else
        m_requestedCycle.start();
}

} // namespace quillmar::engine
