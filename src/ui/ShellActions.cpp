/*
 * Builds the program's commands as actions owned by the given object and keeps the Start/Stop and
 * Show/Hide pairs in step with the state they follow. Each action gets an object name and a
 * starting enabled state: Stop and Hide start disabled, and every other action starts enabled.
 */
#include "ui/ShellActions.h"

#include <QAction>

namespace quillmar::ui {

namespace {

// Parenting each action to owner ties its lifetime to owner. The name becomes the object name,
// read as Latin-1.
QAction* action(QObject* owner, const char* name, const QString& caption, bool enabled)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    a->setEnabled(enabled);
    return a;
}

} // namespace

ShellActions::ShellActions(QObject* owner)
    : acStart(action(owner, "acStart", QStringLiteral("Start"), true))
    , acStop(action(owner, "acStop", QStringLiteral("Stop"), false))
    , acShow(action(owner, "acShow", QStringLiteral("Tonen"), true))
    , acHide(action(owner, "acHide", QStringLiteral("Verbergen"), false))
    , acClose(action(owner, "acClose", QStringLiteral("Afsluiten"), true))
    , acAbout(action(owner, "acAbout", QStringLiteral("Info"), true))
    , useReport(
          action(owner, "GebruikvanRapportdefinitie1", QStringLiteral("Gebruik van rapportdefinitie"), true))
    , defineReport(
          action(owner, "Definirenrapport1", QStringLiteral("Defini\u00ebren van rapportdefinitie"), true))
{
    useReport->setCheckable(true);
    // The loop counts from 1 so that the name and caption are one-based while the array index is
    // zero-based. For example, index 0 gets "acTestPage1" and "Spooler 1".
    for (int n = 1; n <= static_cast<int>(testPage.size()); ++n) {
        testPage[static_cast<std::size_t>(n - 1)]
            = action(owner, QStringLiteral("acTestPage%1").arg(n).toLatin1().constData(),
                QStringLiteral("Spooler %1").arg(n), true);
    }
}

// Each pair stays complementary, so exactly one of its two actions is enabled.
void ShellActions::showRunning(bool running)
{
    acStart->setEnabled(!running);
    acStop->setEnabled(running);
}

void ShellActions::showWindowShown(bool shown)
{
    acShow->setEnabled(!shown);
    acHide->setEnabled(shown);
}

} // namespace quillmar::ui
