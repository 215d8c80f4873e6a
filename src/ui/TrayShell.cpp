/*
 * Wires the main window, the tray icon and its menu to the settings and the spool manager. The
 * constructor builds all three from one ShellActions and connects every action, window callback
 * and manager signal. connectManager ends by copying the manager's current running state, tooltip
 * and failures into the actions and the icon, because signals sent before the connection are not
 * replayed. Notices go through notify, which merges notices that come close together into one
 * balloon. The tooltip is rebuilt from the stored manager text plus the progress line of the job
 * that prints.
 */
#include "ui/TrayShell.h"

#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/JobHistory.h"
#include "engine/SpoolManager.h"
#include "ui/AboutDialog.h"
#include "ui/DecisionWindows.h"
#include "ui/HistoryDialog.h"
#include "ui/LeftStrip.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/PdfViewer.h"
#include "ui/Pictures.h"
#include "ui/ShellActions.h"
#include "ui/SizeText.h"
#include "ui/SlotPage.h"
#include "ui/StatusList.h"
#include "ui/TestPage.h"
#include "ui/TrayMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QSignalBlocker>

#include <utility>

namespace quillmar::ui {

// Members are built in declaration order: m_actions comes before m_window and m_menu, which both
// take *m_actions. The tray icon is a child of this object.
TrayShell::TrayShell(core::Settings& settings, core::Indicators& indicators, engine::SpoolManager& manager,
    core::UserMessages& messages, bool trayAvailable)
    : m_settings(settings)
    , m_manager(manager)
    , m_messages(messages)
    , m_trayAvailable(trayAvailable)
    , m_actions(std::make_unique<ShellActions>(this))
    , m_window(std::make_unique<MainWindow>(settings, manager.statusRows(), indicators, *m_actions))
    , m_menu(std::make_unique<TrayMenu>(*m_actions))
    , m_tray(new QSystemTrayIcon(Pictures::trayIcon(), this))
{
    m_window->useToolFrame(trayAvailable);
    // Someone is at the window: a slot may show each file first or ask for its printer.
    m_decisions = new DecisionWindows(m_manager, m_messages, m_window.get());
    m_manager.setUserPresent(true);
    m_askClose
        = [this] { return MessageBoxes::confirmCloseWhileRunning(m_window.get(), m_manager.cycleRunning()); };
    m_quit = [] { QCoreApplication::exit(0); };
    m_openFile = [this](const QString& path) {
        QString error;
        if (!OpenPdfFile(path, &error))
            m_messages.showMessage(error);
    };

    connect(m_actions->acShow, &QAction::triggered, this, [this] { acShowExecute(); });
    connect(m_actions->acHide, &QAction::triggered, this, [this] { acHideExecute(); });
    connect(m_actions->acClose, &QAction::triggered, this, [this] { acCloseExecute(); });
    connect(m_actions->acAbout, &QAction::triggered, this, [this] { acAboutExecute(); });
    // triggered carries the new checked state, which goes straight to the settings.
    connect(
        m_actions->useReport, &QAction::triggered, this, [this](bool on) { m_settings.SetUseReport(on); });
    connect(m_actions->defineReport, &QAction::triggered, this, [this] {
        if (m_defineReport)
            m_defineReport();
    });
    // A change and a reload both re-read the setting into the checkbox.
    connect(&settings, &core::Settings::generalChanged, this, [this] { showUseReport(); });
    connect(&settings, &core::Settings::loaded, this, [this] { showUseReport(); });
    connect(&settings, &core::Settings::saveFailed, this,
        [this](const QString& message) { m_messages.showMessage(message); });

    m_window->onShownChanged([this](bool shown) { m_actions->showWindowShown(shown); });
    m_window->onHideButton([this] { acHideExecute(); });
    m_window->onAboutButton([this] { acAboutExecute(); });
    m_window->onCloseRequest([this] { acCloseExecute(); });
    // The same menu on the window, for desktops whose tray cannot show it.
    m_window->leftStrip()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_window->leftStrip(), &QWidget::customContextMenuRequested, this,
        [this] { m_menu->popup(QCursor::pos()); });

    connect(m_tray, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { trayActivated(reason); });
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] { balloonClicked(); });
    connectManager();
    // Also without a tray now: the icon docks when a tray appears later on.
    m_tray->show();
}

TrayShell::~TrayShell()
{
    // The icon is hidden first so that it does not stay behind in the tray.
    m_tray->hide();
}

void TrayShell::connectManager()
{
    connect(m_actions->acStart, &QAction::triggered, &m_manager, [this] { m_manager.acStartExecute(); });
    connect(m_actions->acStop, &QAction::triggered, &m_manager, [this] { m_manager.acStopExecute(); });
    connect(&m_manager, &engine::SpoolManager::runningChanged, this,
        [this](bool running) { m_actions->showRunning(running); });
    connect(&m_manager, &engine::SpoolManager::tooltipChanged, this,
        [this](const QString& text) { showTooltip(text); });
    // A refused start brings the window up on the refused slot and marks the field with the
    // reason.
    connect(&m_manager, &engine::SpoolManager::startRefused, this,
        [this](int slot, const QString&, engine::StartField field, const QString& reason) {
            acShowExecute();
            m_window->showSlot(slot);
            if (SlotPage* page = m_window->page(slot))
                page->markField(field, reason);
        });
    // The user asks: files that wait after a failure are tried at once, too.
    m_window->onRefresh([this] { m_manager.retryNow(); });
    m_window->onRowAction([this](int slot, StatusList::RowAction action, const QString& file) {
        rowAction(slot, action, file);
    });
    connect(&m_manager, &engine::SpoolManager::fileWaitsForUser, this,
        [this](int slot, const QString& file) { m_decisions->fileWaits(slot, file); });
    m_window->onHistoryButton([this] { showHistory(); });
    // Action n-1 in the list prints the test page of slot n, so the first action belongs to slot
    // 1.
    for (int n = 1; n <= static_cast<int>(m_actions->testPage.size()); ++n)
        connect(m_actions->testPage[static_cast<std::size_t>(n - 1)], &QAction::triggered, this,
            [this, n] { printTestPage(n); });
    // A second handler for runningChanged. Only a start clears the notice and the marks; a start
    // and a stop both redraw the icon.
    connect(&m_manager, &engine::SpoolManager::runningChanged, this, [this](bool running) {
        if (running) {
            m_window->showNotice(QString());
            // The start checked every field: none is wrong any more.
            for (int n = 1; n <= core::Settings::SlotCount; ++n) {
                if (SlotPage* page = m_window->page(n))
                    page->clearMarks();
            }
        }
        showTrayState();
    });
    connect(&m_manager, &engine::SpoolManager::stoppedByChange, this, [this] {
        m_window->showNotice(QStringLiteral("Manager gestopt door een wijziging \u2013 druk op Start"));
        // Also with the window shown: the tray is where a running manager is watched.
        notify(QStringLiteral("Quillmar drukt niet meer af: de manager is gestopt omdat de instellingen "
                              "zijn gewijzigd. Klik hier of kies Start om weer af te drukken."),
            QSystemTrayIcon::Information, true);
    });
    connect(&m_manager, &engine::SpoolManager::folderNotice, this,
        [this](int slot, const QString& folder, const QString& message) {
            const QString text = QStringLiteral("Spooler %1: %2: %3")
                                     .arg(slot)
                                     .arg(QDir::toNativeSeparators(folder), message);
            m_window->showNotice(text);
            notify(text, QSystemTrayIcon::Warning);
        });
    connect(&m_manager, &engine::SpoolManager::jobFinished, this,
        [this](const engine::JobOutcome& o) { jobFinished(o); });
    connect(&m_manager, &engine::SpoolManager::jobProgress, this,
        [this](int slot, const QString& file, const core::JobProgressState& state) {
            showProgress(slot, file, state);
        });
    connect(&m_manager, &engine::SpoolManager::failuresChanged, this, [this] {
        // The notices get the manager's current failing files on each change, and the icon may
        // switch to or from Failing.
        m_failureNotices.keepOnly(m_manager.failingFiles());
        showTrayState();
    });
    m_actions->showRunning(m_manager.IsRunning());
    showTooltip(m_manager.tooltip());
    showTrayState();
}

void TrayShell::showTrayState()
{
    using Pictures::TrayState;
    // Failing outranks running: a running manager with one failing file shows the failing icon.
    // Stopped is shown only when nothing fails and the manager does not run.
    const TrayState state = m_manager.failingCount() > 0 ? TrayState::Failing
        : m_manager.IsRunning()                          ? TrayState::Running
                                                         : TrayState::Stopped;
    m_tray->setIcon(Pictures::trayIcon(state));
    m_tray->setProperty("trayState", static_cast<int>(state));
}

void TrayShell::jobFinished(const engine::JobOutcome& outcome)
{
    // Any finished job ends the progress line; the tooltip is rebuilt from the stored manager text
    // alone.
    if (!m_progress.isEmpty()) {
        m_progress.clear();
        showTooltip(m_tooltip);
    }
    const QString text = m_failureNotices.noticeFor(outcome);
    // An empty notice text means no balloon for this outcome; a failed result gets the warning
    // icon.
    if (!text.isEmpty())
        notify(text,
            outcome.result == engine::JobOutcome::Result::Failed ? QSystemTrayIcon::Warning
                                                                 : QSystemTrayIcon::Information);
}

void TrayShell::notify(const QString& text, QSystemTrayIcon::MessageIcon icon, bool startsOnClick)
{
    // A balloon replaces the one before: notices that come close together (two files failing
    // at once) are shown together, the latest last, with a warning's icon if one warns.
    // The balloon that offers the start stays a balloon of its own.
    const bool together = !startsOnClick && !m_balloonStarts && m_sinceNotice.isValid()
        && m_sinceNotice.elapsed() < NoticesTogetherMs;
    // Example: a warning at 0 s and an information notice at 2 s share one balloon, with both
    // lines and the warning icon. A notice at 6 s starts a new list. The timer restarts with every
    // notice, so a chain of notices, each within 3 s of the one before, keeps joining, holding at
    // most the 4 latest.
    if (!together) {
        m_shownNotices.clear();
        m_shownIcon = QSystemTrayIcon::Information;
    }
    m_sinceNotice.start();
    m_shownNotices.append(text);
    while (m_shownNotices.size() > MaxNoticesTogether)
        m_shownNotices.removeFirst();
    if (icon == QSystemTrayIcon::Warning || icon == QSystemTrayIcon::Critical)
        m_shownIcon = icon;
    m_balloonStarts = startsOnClick;
    const QString shown = m_shownNotices.join(QLatin1Char('\n'));
    // A replacement set through onNotice gets only the joined text, without the icon.
    if (m_notice)
        m_notice(shown);
    else
        m_tray->showMessage(QStringLiteral("Quillmar"), shown, m_shownIcon);
}

void TrayShell::balloonClicked()
{
    // A later balloon replaced the one that offered the start; the action is off while running.
    if (std::exchange(m_balloonStarts, false))
        m_actions->acStart->trigger();
}

void TrayShell::rowAction(int slot, StatusList::RowAction action, const QString& file)
{
    // retryNow takes neither the slot nor the file.
    if (action == StatusList::RowAction::Retry) {
        m_manager.retryNow();
        return;
    }
    if (action == StatusList::RowAction::Preview) {
        m_decisions->showPreview(slot, file);
        return;
    }
    // The remaining action is Skip; the reason for a refusal is shown as a message.
    QString error;
    if (!m_manager.skipFile(slot, file, &error))
        m_messages.showMessage(error);
}

void TrayShell::printTestPage(int slot)
{
    // A slot number with no slot in the settings does nothing.
    const core::SpoolerSlot* s = m_settings.slot(slot);
    if (!s)
        return;
    QString done;
    QString error;
    // Runs on this thread, so the window waits until the page is printed or saved. Success becomes
    // a notice and failure a message.
    if (PrintTestPage(m_manager, *s, &done, &error))
        notify(done, QSystemTrayIcon::Information);
    else
        m_messages.showMessage(error);
}

void TrayShell::setHistory(engine::JobHistory* history)
{
    m_history = history;
    // Only a non-null history gets writeFailed connected; with null, showHistory returns nullptr.
    if (history)
        connect(history, &engine::JobHistory::writeFailed, this,
            [this](const QString& reason) { m_window->showNotice(reason); });
}

HistoryDialog* TrayShell::showHistory()
{
    if (!m_history)
        return nullptr;
    // Built once and reused; later calls show and raise the same window. The Window flag makes it
    // a top-level window of its own while the main window stays its parent.
    if (!m_historyDialog) {
        HistoryDialog::Actions actions;
        actions.reprint
            = [this](const engine::JobOutcome& o, QString* error) { return m_decisions->reprint(o, error); };
        actions.preview = [this](const engine::JobOutcome& o, QString* error) {
            return m_decisions->showKeptCopy(o, error);
        };
        actions.skip = [this](const engine::JobOutcome& o, QString* error) {
            return m_manager.skipFile(o.slot, o.file, error);
        };
        actions.open = [this](const QString& path) { m_openFile(path); };
        actions.failingNow = [this](const engine::JobOutcome& o) {
            // Failing files are keyed as slot, slash and file: slot 3 with file A.TXT is looked up
            // as "3/A.TXT".
            return m_manager.failingFiles().contains(QString::number(o.slot) + QLatin1Char('/') + o.file);
        };
        m_historyDialog = new HistoryDialog(*m_history, std::move(actions), m_window.get());
        m_historyDialog->setWindowFlag(Qt::Window);
    }
    m_historyDialog->show();
    m_historyDialog->raise();
    return m_historyDialog;
}

void TrayShell::showUseReport()
{
    // The action's signals are blocked while its checked state is set from the settings.
    const QSignalBlocker block(m_actions->useReport);
    m_actions->useReport->setChecked(m_settings.GetUseReport());
}

void TrayShell::showTooltip(const QString& text)
{
    // The raw text is kept so that a progress change can rebuild the tooltip without the manager
    // sending it again.
    m_tooltip = text;
    // The texts carry Windows line ends; a tooltip here breaks lines at "\n" alone.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!m_progress.isEmpty())
        shown += QLatin1Char('\n') + m_progress;
    m_tray->setToolTip(shown);
}

void TrayShell::showProgress(int slot, const QString& file, const core::JobProgressState& state)
{
    const QString text = ProgressText(state);
    SlotPage* page = m_window->page(slot);
    // A report for a file with no printing row, or for a slot without a page, leaves the tooltip
    // as it was.
    if (!page || !page->statusList()->showProgress(file, text))
        return;
    // For example, file A.TXT in slot 2 gives "A.TXT (spooler 2): " followed by the progress text.
    m_progress = QStringLiteral("%1 (spooler %2): %3").arg(file).arg(slot).arg(text);
    showTooltip(m_tooltip);
}

void TrayShell::FormCreate(bool autoStartSwitch)
{
    // The interval is set before the settings are loaded.
    m_settings.SetInterval(5000);
    m_settings.LoadSettings();
    // Either the command-line switch or the setting starts the manager. Without a tray the window
    // is shown anyway, so the program can still be reached.
    if (autoStartSwitch || m_settings.GetAutoStart()) {
        m_actions->showWindowShown(false);
        if (!m_trayAvailable)
            m_window->show();
        m_manager.SetRunning(true);
    } else {
        m_window->show();
    }
}

void TrayShell::acShowExecute()
{
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void TrayShell::acHideExecute()
{
    // Without a tray a hidden window could not be brought back: it is minimised instead.
    if (m_trayAvailable)
        m_window->hide();
    else
        m_window->showMinimized();
}

void TrayShell::acCloseExecute()
{
    // A stopped manager closes without a question; a running one closes only when m_askClose
    // returns true.
    if (!m_manager.IsRunning() || m_askClose())
        closeProgram();
}

void TrayShell::closeProgram()
{
    // The window is allowed to close before close is called, and the icon is hidden before the
    // quit handler runs.
    m_window->allowClose();
    m_window->close();
    m_tray->hide();
    m_quit();
}

void TrayShell::acAboutExecute()
{
    // A hidden window is not used as the parent, so the dialog appears on its own; exec blocks
    // until it closes.
    AboutDialog about(m_window->isVisible() ? m_window.get() : nullptr);
    about.exec();
}

void TrayShell::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        acShowExecute();
        break;
    case QSystemTrayIcon::Context:
        m_menu->popup(QCursor::pos());
        break;
    // A middle click and unknown reasons do nothing.
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

} // namespace quillmar::ui
