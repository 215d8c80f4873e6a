#pragma once

#include <QObject>

#include <array>

class QAction;

namespace quillmar::ui {

// The commands of the program, shared by the tray menu and the window's buttons. A menu item
// or button bound to an action shows its caption and is greyed while it is disabled.
struct ShellActions
{
    explicit ShellActions(QObject* owner);

    QAction* acStart; // "Start": enabled while the manager is stopped
    QAction* acStop; // "Stop": enabled while it runs
    QAction* acShow; // "Tonen": enabled while the window is hidden
    QAction* acHide; // "Verbergen": enabled while it is shown
    QAction* acClose; // "Afsluiten"
    QAction* acAbout; // "Info"

    // The two report-definition items of the tray menu.
    QAction* useReport; // "Gebruik van rapportdefinitie", a check item
    QAction* defineReport; // "Definiëren van rapportdefinitie"

    // "Spooler 1" to "Spooler 5" of the tray menu's "Testpagina": prints that slot's test page.
    std::array<QAction*, 5> testPage;

    // Follows the manager's running state.
    void showRunning(bool running);
    // Follows the window: shown or hidden.
    void showWindowShown(bool shown);
};

} // namespace quillmar::ui
