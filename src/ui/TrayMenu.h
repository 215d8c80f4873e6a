#pragma once

#include <QMenu>

namespace quillmar::ui {

struct ShellActions;

// The pop-up menu of the tray icon (and of the window, for desktops without a tray).
class TrayMenu : public QMenu
{
public:
    TrayMenu(const ShellActions& actions, QWidget* parent = nullptr);
};

} // namespace quillmar::ui
