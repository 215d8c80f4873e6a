#pragma once

#include "ui/StatusList.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QFileSystemModel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace quillmar::core {
class Indicators;
class Settings;
} // namespace quillmar::core

namespace quillmar::engine {
class StatusRows;
} // namespace quillmar::engine

namespace quillmar::ui {

class LeftStrip;
class SlotPage;
struct ShellActions;

// The program's one window, "Printmanager": the left strip with banner and indicators, a
// tab per spooler slot, and the bottom bar with the general switches and Start and Stop.
// A window of at least 522 x 462 without the window manager's buttons: its own three buttons
// at the top right hide it to the tray, show the about box and close the program. The user
// may make it larger (the status lists grow with it); its size is kept in the settings file.
class MainWindow : public QWidget
{
public:
    static constexpr int ClientWidth = 522;
    static constexpr int ClientHeight = 462;
    // Where the window's size is kept in the settings file.
    static constexpr const char* SizeSection = "Venster";

    MainWindow(core::Settings& settings, const engine::StatusRows& rows, core::Indicators& indicators,
        const ShellActions& actions, QWidget* parent = nullptr);

    // Tool window (no task-bar button) while a tray holds the program; an ordinary window
    // otherwise, so that it can still be found.
    void useToolFrame(bool tool);

    SlotPage* page(int slot) const;
    QTabWidget* pageControl() const { return m_pages; }
    LeftStrip* leftStrip() const { return m_leftStrip; }
    // Shows the tab of slot n.
    void showSlot(int slot);
    // Lays out every tab for its output mode.
    void OutputChanged();

    // Handlers of the window's own buttons and of the window manager's close request.
    void onHideButton(std::function<void()> handler) { m_hide = std::move(handler); }
    void onAboutButton(std::function<void()> handler) { m_about = std::move(handler); }
    void onCloseRequest(std::function<void()> handler) { m_close = std::move(handler); }
    // The window was shown (true) or hidden (false).
    void onShownChanged(std::function<void(bool)> handler) { m_shownChanged = std::move(handler); }
    // The refresh button or a double click on a status list.
    void onRefresh(const std::function<void()>& handler);
    // "Opnieuw afdrukken", "Overslaan" or "Voorbeeld" on a row of slot n's status list.
    void onRowAction(
        std::function<void(int slot, StatusList::RowAction action, const QString& file)> handler);
    // The "Geschiedenis" button.
    void onHistoryButton(std::function<void()> handler) { m_history = std::move(handler); }
    // A line at the bottom of the window for what the user should know now (empty: none).
    void showNotice(const QString& text);
    QString notice() const;
    // Lets the next close request through (the program is ending).
    void allowClose() { m_closeAllowed = true; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildBottomBar(const ShellActions& actions);
    QWidget* buildCaptionButtons();
    void showGeneralSettings();
    // The size the settings file keeps, fitted to the screen; the smallest size when none.
    void restoreSize();
    // Keeps the window's size in the settings file when it differs from the stored one.
    void storeSize();

    core::Settings& m_settings;
    LeftStrip* m_leftStrip;
    QTabWidget* m_pages;
    QFileSystemModel* m_folders;
    std::array<SlotPage*, 5> m_slotPages {};
    QCheckBox* m_polling = nullptr;
    QCheckBox* m_autoStart = nullptr;
    std::function<void()> m_hide;
    std::function<void()> m_about;
    std::function<void()> m_close;
    std::function<void()> m_history;
    QLabel* m_notice = nullptr;
    std::function<void(bool)> m_shownChanged;
    bool m_closeAllowed = false;
};

} // namespace quillmar::ui
