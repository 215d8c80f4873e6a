#include "ui/TrayMenu.h"

#include "ui/ShellActions.h"

#include <QAction>

TrayMenu::TrayMenu(const ShellActions& actions, QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("PopupMenu1"));
    addAction(actions.acClose);
    addSeparator();
    addAction(actions.acStart);
    addAction(actions.acStop);
    addSeparator();
    addAction(actions.acShow);
    addAction(actions.acHide);
    addSeparator();
    addAction(actions.useReport);
    addAction(actions.defineReport);
    addSeparator();
    addAction(actions.acAbout);
}
