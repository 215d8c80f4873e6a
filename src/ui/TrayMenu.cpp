/*
 * Fills the tray menu from the shared actions, in groups split by separators, so their enabled and
 * checked states are the same wherever else those actions appear.
 */
#include "ui/TrayMenu.h"

#include "ui/ShellActions.h"

#include <QAction>

namespace quillmar::ui {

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
    QMenu* testPage = addMenu(QStringLiteral("Testpagina"));
    testPage->setObjectName(QStringLiteral("TestPageMenu"));
    // One entry per test page action, in the order ShellActions holds them.
    for (QAction* slot : actions.testPage)
        testPage->addAction(slot);
    addSeparator();
    addAction(actions.acAbout);
}

} // namespace quillmar::ui
