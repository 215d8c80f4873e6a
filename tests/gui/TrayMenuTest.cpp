/*
 * Tests for the tray menu's order, the enabled state of its actions, the tray's clicks and
 * closing. The fixture reduces the menu to two comparable values: a list of captions and a string
 * of enabled flags. Each test first calls formCreate, then triggers actions or clicks caption
 * buttons. It checks the manager's running state, the window's visibility, and the fixture's
 * questions and quits counters against those two values.
 */
#include "ui/TrayMenu.h"

#include "ShellFixture.h"
#include "ui/ShellActions.h"

#include <QAction>
#include <QToolButton>

namespace {

// Turns the menu into plain strings, so that a single EXPECT_EQ compares the whole menu at once.
class TrayMenuFixture : public ShellFixture
{
protected:
    // The menu as the user sees it: captions, "-" for separators, enabled states.
    QStringList items() const
    {
        QStringList list;
        // Actions are walked in menu order, so separators stay in place as "-" and are compared as
        // well.
        for (const QAction* a : shell->menu()->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    }
    QString enabled() const
    {
        QString states;
        for (const QAction* a : shell->menu()->actions()) {
            // Separators are skipped, so the string has one character per real item: nine items
            // give nine characters, '+' for enabled and '.' for disabled.
            if (!a->isSeparator())
                states += a->isEnabled() ? QLatin1Char('+') : QLatin1Char('.');
        }
        return states;
    }
    void expectShowAndHideExclusive()
    {
        // Show and Hide must never be both enabled or both disabled, and Show is enabled exactly
        // when the window is hidden.
        EXPECT_NE(shell->actions().acShow->isEnabled(), shell->actions().acHide->isEnabled());
        EXPECT_EQ(shell->actions().acShow->isEnabled(), window().isHidden());
    }
};

TEST_F(TrayMenuFixture, HoldsItsItemsInOrder)
{
    formCreate();
    EXPECT_EQ(items(),
        QStringList({ "Afsluiten", "-", "Start", "Stop", "-", "Tonen", "Verbergen", "-",
            "Gebruik van rapportdefinitie", "Defini\u00ebren van rapportdefinitie", "-", "Testpagina", "-",
            "Info" }));
    EXPECT_TRUE(shell->actions().useReport->isCheckable());
    EXPECT_EQ(shell->menu()->objectName(), QStringLiteral("PopupMenu1"));
}

TEST_F(TrayMenuFixture, EnabledStatesFollowTheManagerAndTheWindow)
{
    formCreate();
    EXPECT_EQ(shell->trayIcon()->toolTip(), QStringLiteral("Quillmar Printmanager\nInactief"));
    // Order of the enabled flags: Afsluiten, Start, Stop, Tonen, Verbergen, the two report
    // items, Testpagina, Info.
    EXPECT_EQ(enabled(), QStringLiteral("++..+++++"));
    expectShowAndHideExclusive();

    shell->actions().acStart->trigger(); // "Continu" is off and slot 1 invalid: refused
    EXPECT_FALSE(manager.IsRunning());
    startPolling();
    // Once polling runs, Start and Stop swap, and the window's two buttons follow the same rule.
    EXPECT_EQ(enabled(), QStringLiteral("+.+.+++++"));
    EXPECT_FALSE(widget<QWidget>(QStringLiteral("Button1"))->isEnabled());
    EXPECT_TRUE(widget<QWidget>(QStringLiteral("Button2"))->isEnabled());

    shell->actions().acHide->trigger();
    EXPECT_TRUE(window().isHidden());
    // Hiding swaps Tonen and Verbergen but leaves Start and Stop as they were.
    EXPECT_EQ(enabled(), QStringLiteral("+.++.++++"));
    expectShowAndHideExclusive();

    shell->actions().acStop->trigger();
    EXPECT_FALSE(manager.IsRunning());
    // After a stop, the tooltip text differs from the one set at creation.
    EXPECT_EQ(shell->trayIcon()->toolTip(), QStringLiteral("Quillmar Printmanager - Inactief "));
    EXPECT_EQ(enabled(), QStringLiteral("++.+.++++"));

    shell->actions().acShow->trigger();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(enabled(), QStringLiteral("++..+++++"));
    expectShowAndHideExclusive();

    // The hide button works whatever the actions say.
    widget<QToolButton>(QStringLiteral("JvCaptionButton1"))->click();
    // The caption button hides the window without going through acHide, yet Show and Hide still
    // follow the window.
    EXPECT_TRUE(window().isHidden());
    expectShowAndHideExclusive();
}

TEST_F(TrayMenuFixture, LeftPressShowsTheWindowAndMiddlePressDoesNothing)
{
    // With these settings and formCreate(true), the window starts hidden, as the ASSERT requires.
    writeSettings("[Algemeen]\nContinu=1\n");
    formCreate(true);
    ASSERT_TRUE(window().isHidden());
    shell->trayActivated(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(window().isHidden());
    shell->trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window().isVisible());
    // A second Trigger leaves the window shown, so a left press only shows and never toggles.
    shell->trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window().isVisible());
    expectShowAndHideExclusive();
}

TEST_F(TrayMenuFixture, ClosingAsksOnlyWhileTheManagerRuns)
{
    formCreate();
    startPolling();
    // answerYes makes the fixture answer the question No; questions counts how often it was asked
    // and quits counts quit requests.
    answerYes = false;
    widget<QToolButton>(QStringLiteral("JvCaptionButton3"))->click();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(manager.IsRunning());
    EXPECT_TRUE(window().isVisible());

    window().close(); // the window manager's close asks the same question
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(quits, 0);

    answerYes = true;
    // All three routes (caption button, window close and acClose) ask the same question, and only
    // the Yes answer leads to a quit.
    shell->actions().acClose->trigger();
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(quits, 1);
}

TEST_F(TrayMenuFixture, ClosingWhileStoppedAsksNothing)
{
    formCreate();
    // While the manager is stopped, acClose quits at once without asking.
    shell->actions().acClose->trigger();
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(quits, 1);
}

TEST_F(TrayMenuFixture, WithoutATrayTheWindowStaysReachable)
{
    writeSettings("[Algemeen]\nContinu=1\n");
    // The shell is built with false, the case the test's name calls without a tray.
    makeShell(false);
    formCreate(true);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(manager.IsRunning());
    // Hiding minimises instead, so the window can still be found.
    shell->acHideExecute();
    // Even after hiding, the window stays reachable, because isHidden stays false.
    EXPECT_FALSE(window().isHidden());
}

} // namespace
