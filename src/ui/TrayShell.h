#pragma once

#include "ui/FailureNotices.h"
#include "ui/StatusList.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

namespace quillmar::core {
class Indicators;
struct JobProgressState;
class Settings;
class UserMessages;
} // namespace quillmar::core

namespace quillmar::engine {
class JobHistory;
struct JobOutcome;
class SpoolManager;
} // namespace quillmar::engine

namespace quillmar::ui {

class DecisionWindows;
class HistoryDialog;
class MainWindow;
class TrayMenu;
struct ShellActions;

// The program's shell: the window, the tray icon with its pop-up menu, and the commands
// that show, hide and close the window. It connects them to the settings and the manager.
class TrayShell : public QObject
{
public:
    // trayAvailable: whether the desktop has a notification area. Without one the window
    // is never hidden away: it stays shown (minimised at most), so the program stays usable.
    TrayShell(core::Settings& settings, core::Indicators& indicators, engine::SpoolManager& manager,
        core::UserMessages& messages, bool trayAvailable);
    ~TrayShell() override;

    // Window creation, after the command line was read: the polling interval, the settings,
    // then either hidden with the manager started (automatic start by the setting or the
    // switch) or shown with the manager stopped.
    void FormCreate(bool autoStartSwitch);

    void acShowExecute();
    void acHideExecute();
    void acCloseExecute();
    void acAboutExecute();
    // A press on the tray icon: left shows the window, right opens the menu at the cursor.
    void trayActivated(QSystemTrayIcon::ActivationReason reason);

    MainWindow* window() const { return m_window.get(); }
    const ShellActions& actions() const { return *m_actions; }
    TrayMenu* menu() const { return m_menu.get(); }
    QSystemTrayIcon* trayIcon() const { return m_tray; }

    // The job history the "Geschiedenis" button shows.
    // A history that cannot be written says so at the bottom of the window.
    void setHistory(engine::JobHistory* history);
    // Opens the history window (not modal); it stays until closed.
    HistoryDialog* showHistory();
    // The windows of files that wait for the user (preview, printer question).
    DecisionWindows* decisions() const { return m_decisions; }
    // How a notice reaches the user; a tray balloon by default.
    void onNotice(std::function<void(const QString& text)> notice) { m_notice = std::move(notice); }
    // The user clicked the last balloon: after a stop by an edit, that starts the manager.
    void balloonClicked();
    // What opens a PDF file; the desktop's viewer by default.
    void onOpenFile(std::function<void(const QString& path)> open) { m_openFile = std::move(open); }

    // What "Definiëren van rapportdefinitie" does.
    void onDefineReport(std::function<void()> handler) { m_defineReport = std::move(handler); }
    // The question before closing a running manager; true closes. A message box by default.
    void setCloseQuestion(std::function<bool()> ask) { m_askClose = std::move(ask); }
    // What closing does once it is decided; ends the event loop by default.
    void onQuit(std::function<void()> quit) { m_quit = std::move(quit); }

private:
    void connectManager();
    void closeProgram();
    void showTooltip(const QString& text);
    void showProgress(int slot, const QString& file, const core::JobProgressState& state);
    void showUseReport();
    void showTrayState();
    void jobFinished(const engine::JobOutcome& outcome);
    // Shows a notice; startsOnClick: a click on its balloon starts the manager.
    void notify(const QString& text, QSystemTrayIcon::MessageIcon icon, bool startsOnClick = false);
    void rowAction(int slot, StatusList::RowAction action, const QString& file);
    void printTestPage(int slot);

    core::Settings& m_settings;
    engine::SpoolManager& m_manager;
    core::UserMessages& m_messages;
    bool m_trayAvailable;
    std::unique_ptr<ShellActions> m_actions;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TrayMenu> m_menu;
    QSystemTrayIcon* m_tray;
    std::function<void()> m_defineReport;
    std::function<bool()> m_askClose;
    std::function<void()> m_quit;
    std::function<void(const QString&)> m_notice;
    bool m_balloonStarts = false;
    // Notices within this time of the one before share its balloon.
    static constexpr int NoticesTogetherMs = 3000;
    static constexpr int MaxNoticesTogether = 4;
    QElapsedTimer m_sinceNotice;
    QStringList m_shownNotices;
    QSystemTrayIcon::MessageIcon m_shownIcon = QSystemTrayIcon::Information;
    std::function<void(const QString&)> m_openFile;
    engine::JobHistory* m_history = nullptr;
    HistoryDialog* m_historyDialog = nullptr;
    DecisionWindows* m_decisions = nullptr;
    FailureNotices m_failureNotices;
    QString m_tooltip; // the manager's
    QString m_progress; // of the job that prints now, a line below it
};

} // namespace quillmar::ui
