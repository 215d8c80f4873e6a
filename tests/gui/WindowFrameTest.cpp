/*
 * Tests for the main window's frame and the dialogs around it: title, size and window flags;
 * growth of the status list and the size kept in the settings file; clamping of a stored size; the
 * tray's context menu; the About and tip boxes; the close question; names derived from the
 * program's file name; Qt's Dutch button texts; and the tray notice after a change stops the
 * manager. Modal boxes are examined by queuing a zero-delay QTimer before the call that blocks.
 * The timer's callback then runs inside the box's own event loop, reads it through
 * activeModalWidget, and closes it. labelTexts, cutLabels and button search a dialog's children
 * for these checks.
 */
#include "ShellFixture.h"
#include "ui/AppIdentity.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/QtDutchTexts.h"
#include "ui/ShellActions.h"
#include "ui/SlotPage.h"
#include "ui/StatusList.h"
#include "ui/TrayMenu.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace quillmar::ui;

namespace {

// An empty subclass that gives these tests their own suite name on top of ShellFixture.
class WindowFrame : public ShellFixture
{
};

QStringList labelTexts(const QWidget* w)
{
    // Collects the text of each QLabel descendant, in findChildren order.
    QStringList texts;
    for (const QLabel* l : w->findChildren<QLabel*>())
        texts << l->text();
    return texts;
}

// Labels whose whole text does not fit the room they were given.
QStringList cutLabels(const QWidget* w)
{
    QStringList cut;
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        // Empty labels are skipped, so only labels with visible text can be reported.
        if (l->text().isEmpty())
            continue;
        // A wrapped label fits when its height reaches heightForWidth at its current width; any
        // other label must reach its sizeHint in both directions. For example, a 100-wide label
        // whose hint is 120 counts as cut.
        const bool fits = l->wordWrap()
            ? l->height() >= l->heightForWidth(l->width())
            : l->width() >= l->sizeHint().width() && l->height() >= l->sizeHint().height();
        if (!fits)
            cut << l->text();
    }
    return cut;
}

QPushButton* button(const QWidget* w, const QString& text)
{
    // Returns the first push button whose text matches exactly, or nullptr when there is none.
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

TEST_F(WindowFrame, IsAPrintmanagerWindowWithoutTheWindowManagersButtons)
{
    formCreate();
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Printmanager"));
    // The window starts at its minimum size of 522 by 462, and its maximum width is larger so that
    // it can grow.
    EXPECT_EQ(window().size(), QSize(522, 462));
    EXPECT_EQ(window().minimumSize(), QSize(522, 462));
    EXPECT_GT(window().maximumWidth(), 522);
    const Qt::WindowFlags flags = window().windowFlags();
    // CustomizeWindowHint without the minimise, maximise, close and system-menu hints leaves the
    // window manager none of those buttons to show.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags
        & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
            | Qt::WindowSystemMenuHint));
    QTabWidget* tabs = window().pageControl();
    ASSERT_EQ(tabs->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->tabText(i), QStringLiteral("Spooler %1").arg(i + 1));
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(WindowFrame, GrowsWithItsStatusListAndKeepsItsSizeInTheSettingsFile)
{
    // PDF=1 is there so the test can later check that keeping the size does not drop other
    // settings.
    writeSettings("[Spooler1]\nPDF=1\n");
    formCreate();
    // The window must be exposed before the resize, so that layouts act on it; processEvents then
    // lets the layout settle.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    const QWidget* list = window().page(1)->statusList();
    const QSize listBefore = list->size();
    window().resize(700, 560);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().size() == QSize(700, 560); }));
    QCoreApplication::processEvents();
    // The list grows by exactly the window's growth: 700-522 is 178 and 560-462 is 98.
    EXPECT_EQ(list->size(), listBefore + QSize(178, 98));

    shell->acHideExecute();
    // Hiding the window writes its size as Breedte and Hoogte under [Venster].
    const QByteArray ini = settingsFile();
    EXPECT_TRUE(ini.contains("[Venster]")) << ini.constData();
    EXPECT_TRUE(ini.contains("Breedte=700")) << ini.constData();
    EXPECT_TRUE(ini.contains("Hoogte=560")) << ini.constData();
    EXPECT_TRUE(ini.contains("PDF=1")) << "the other settings stay";
    EXPECT_EQ(saves, 0) << "keeping the size is no edit that stops the manager";

    // The shell is dropped and created again, so the size must come back from the file.
    shell.reset();
    formCreate();
    EXPECT_EQ(window().size(), QSize(700, 560));
}

TEST_F(WindowFrame, AStoredSizeIsFittedBetweenTheSmallestSizeAndTheScreen)
{
    const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
    const struct
    {
        QByteArray width, height;
        QSize expected;
    } cases[] = {
        { "300", "200", QSize(522, 462) },
        { "abc", "", QSize(522, 462) },
        { "99999", "99999", screen.expandedTo(QSize(522, 462)) },
        { "600", "99999", QSize(600, qMax(462, screen.height())) },
    };
    for (const auto& c : cases) {
        // Resetting before each case makes every formCreate read the file that was just written.
        shell.reset();
        writeSettings("[Venster]\nBreedte=" + c.width + "\nHoogte=" + c.height + "\n");
        formCreate();
        EXPECT_EQ(window().size(), c.expected) << c.width.constData() << " x " << c.height.constData();
    }
}

TEST_F(WindowFrame, RightPressOnTheTrayOpensTheMenu)
{
    formCreate();
    shell->trayActivated(QSystemTrayIcon::Context);
    EXPECT_TRUE(shell->menu()->isVisible());
    // The menu is hidden again so that no popup is left open for later tests.
    shell->menu()->hide();
}

TEST_F(WindowFrame, AboutBoxAndItsTipShowTheirTexts)
{
    formCreate();
    QStringList aboutTexts, tipTexts, aboutCut;
    bool previousEnabled = true, nextEnabled = true;
    QString aboutTitle, tipTitle;
    // The boxes are modal: look at each once it is up, then close it.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        aboutTitle = about->windowTitle();
        aboutTexts = labelTexts(about);
        aboutCut = cutLabels(about);
        QTimer::singleShot(0, [&, about] {
            auto* tips = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(tips, nullptr);
            ASSERT_NE(tips, about);
            tipTitle = tips->windowTitle();
            tipTexts = labelTexts(tips);
            previousEnabled = button(tips, QStringLiteral("Vorige tip"))->isEnabled();
            nextEnabled = button(tips, QStringLiteral("Volgende tip"))->isEnabled();
            // The tip box is rejected first. About is then accepted through a timer, so it closes
            // only after the tip box's loop has returned.
            tips->reject();
            QTimer::singleShot(0, about, &QDialog::accept);
        });
        button(about, QStringLiteral("Tip"))->click();
    });
    shell->acAboutExecute();

    EXPECT_EQ(aboutTitle, QStringLiteral("Quillmar"));
    EXPECT_TRUE(aboutTexts.contains(QStringLiteral("Printmanager voor\nDOS printopdrachten")));
    EXPECT_TRUE(aboutTexts.contains(QStringLiteral("Versie 1.6")));
    EXPECT_TRUE(aboutTexts.contains(QStringLiteral(
        "Applicatie voor het afdrukken van spoolerbestanden aangemaakt door DOS-applicaties. De "
        "opgegeven map wordt gescand en doorgestuurd naar de opgegeven printer. ")));
    // An empty list means no label in the About box shows less than its whole text.
    EXPECT_EQ(aboutCut, QStringList {});
    EXPECT_EQ(tipTitle, QStringLiteral("Gebruik Quillmar"));
    EXPECT_TRUE(tipTexts.contains(
        QStringLiteral("Met opstartoptie Autostart wordt de manager automatisch gestart.")));
    EXPECT_FALSE(previousEnabled);
    EXPECT_FALSE(nextEnabled);
}

TEST_F(WindowFrame, CloseQuestionOffersJaAsDefaultAndNee)
{
    formCreate();
    const QString question = QStringLiteral("Quillmar manager is Actief, wilt u inderdaad afsluiten?");
    const QString callsOff
        = QStringLiteral("\n\nEr wordt nu een opdracht afgedrukt; die wordt afgebroken als u afsluit.");
    // Runs four times, once for each combination of a job printing or not and the answer Ja or
    // Nee.
    for (const bool jobPrinting : { false, true }) {
        for (const char* answer : { "Ja", "Nee" }) {
            QString title, text, defaultButton;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                title = box->windowTitle();
                text = box->text();
                defaultButton = box->defaultButton()->text();
                button(box, QLatin1String(answer))->click();
            });
            const bool closes = MessageBoxes::confirmCloseWhileRunning(&window(), jobPrinting);
            // The function returns true only for Ja, Ja is the default button every time, and the
            // text gains the extra paragraph only while a job prints.
            EXPECT_EQ(closes, std::string_view(answer) == "Ja");
            EXPECT_EQ(title, AppIdentity::title());
            EXPECT_EQ(text, jobPrinting ? question + callsOff : question);
            EXPECT_EQ(defaultButton, QStringLiteral("Ja"));
        }
    }
}

TEST(AppIdentity, TitleAndInstanceKeyComeFromTheFileName)
{
    // The title is the file name up to its first dot, with a capital first letter and the rest
    // lower case: "pRINT.Manager.exe" gives "Print".
    EXPECT_EQ(AppIdentity::titleFor(QStringLiteral("QUILLMAR.EXE")), QStringLiteral("Quillmar"));
    EXPECT_EQ(AppIdentity::titleFor(QStringLiteral("quillmar")), QStringLiteral("Quillmar"));
    EXPECT_EQ(AppIdentity::titleFor(QStringLiteral("pRINT.Manager.exe")), QStringLiteral("Print"));
    // The instance key is the whole file name, extension included, in capitals.
    EXPECT_EQ(AppIdentity::instanceKeyFor(QStringLiteral("Quillmar.exe")), QStringLiteral("QUILLMAR.EXE"));
}

} // namespace

TEST(QtDutch, QtsOwnButtonsSpeakDutch)
{
    const QDialogButtonBox::StandardButton buttons[] = { QDialogButtonBox::Cancel, QDialogButtonBox::Yes };
    {
        // Dutch texts apply only while this object lives; without Qt's translations the test
        // skips.
        const QtDutchTexts dutch;
        if (!dutch.loaded())
            GTEST_SKIP() << "Qt's translations are not installed (scripts/install-deps)";
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        EXPECT_EQ(box.button(buttons[0])->text(), QStringLiteral("Annuleren"));
        // The ampersand is removed because Yes carries a mnemonic mark.
        EXPECT_EQ(box.button(buttons[1])->text().remove(u'&'), QStringLiteral("Ja"));
    }
    // Gone with the object.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    // Once the object is gone, Qt's English text is back.
    EXPECT_EQ(box.button(buttons[0])->text(), QStringLiteral("Cancel"));
}

TEST_F(WindowFrame, AChangeThatStopsTheManagerSaysSoInTheTrayWhoseBalloonStartsAgain)
{
    formCreate();
    startPolling();
    ASSERT_TRUE(window().isVisible());
    // Changing a slot setting while polling stops the manager. Both the window's notice line and
    // exactly one tray notice say so, even with the window shown.
    settings.slot(1)->setFontSize(12);
    ASSERT_FALSE(manager.IsRunning());
    EXPECT_EQ(window().notice(), QStringLiteral("Manager gestopt door een wijziging \u2013 druk op Start"));
    // Also with the window shown: the tray is where a running manager is watched.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("gestopt omdat de instellingen zijn gewijzigd")))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("Klik hier"))) << notices[0].toStdString();
    // Reads the tray icon's trayState property, so it can be compared with Pictures::TrayState
    // values.
    const auto trayState = [this] { return shell->trayIcon()->property("trayState").toInt(); };
    EXPECT_EQ(trayState(), static_cast<int>(Pictures::TrayState::Stopped));

    // Clicking the balloon starts the manager again, clears the window's notice and sets the tray
    // to Running.
    Q_EMIT shell->trayIcon()->messageClicked();
    EXPECT_TRUE(manager.IsRunning());
    EXPECT_TRUE(window().notice().isEmpty());
    EXPECT_EQ(trayState(), static_cast<int>(Pictures::TrayState::Running));

    // The balloon starts once: a later click (after Stop) leaves the manager stopped.
    shell->actions().acStop->trigger();
    Q_EMIT shell->trayIcon()->messageClicked();
    EXPECT_FALSE(manager.IsRunning());
    // A change while stopped says nothing.
    settings.slot(1)->setFontSize(14);
    // The notice count stays at one, since the second change came while the manager was already
    // stopped.
    EXPECT_EQ(notices.size(), 1);
}
