#include "ShellFixture.h"
#include "shell/CommandLine.h"
#include "ui/ShellActions.h"
#include "ui/SlotPage.h"

#include <QAction>
#include <QTabWidget>

namespace {

struct StartCase
{
    QStringList arguments;
    bool autoStartSetting;
    bool startsHidden; // and running
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.arguments.join(QLatin1Char(' ')).toStdString() << (c.autoStartSetting ? " +AutoStart" : "");
}

class AutoStart : public ShellFixture, public testing::WithParamInterface<StartCase>
{
};

TEST_P(AutoStart, SwitchOrSettingStartsHiddenAndRunning)
{
    const StartCase& c = GetParam();
    // Polling, so that the start itself cannot be refused.
    writeSettings(c.autoStartSetting ? "[Algemeen]\nContinu=1\nAutoStart=1\n" : "[Algemeen]\nContinu=1\n");
    formCreate(CommandLine::parse(c.arguments).autoStart);

    EXPECT_EQ(window().isHidden(), c.startsHidden);
    EXPECT_EQ(manager.IsRunning(), c.startsHidden);
    EXPECT_EQ(shell->actions().acShow->isEnabled(), c.startsHidden);
    EXPECT_EQ(shell->actions().acHide->isEnabled(), !c.startsHidden);
    EXPECT_EQ(saves, 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, AutoStart,
    testing::Values(StartCase { { "-AUTOSTART" }, false, true }, StartCase { { "/autostart" }, false, true },
        StartCase { { "-AutoStart" }, false, true },
        StartCase { { "--settings", "x.ini", "/aUtOsTaRt" }, false, true },
        StartCase { { "AUTOSTART" }, false, false }, StartCase { { "-AUTOSTARTX" }, false, false },
        StartCase { { "--AUTOSTART" }, false, false }, StartCase { { "//AUTOSTART" }, false, false },
        StartCase { { "-AUTOSTAR" }, false, false }, StartCase { { "-" }, false, false },
        StartCase { {}, false, false }, StartCase { {}, true, true }, StartCase { { "-AUTO" }, true, true }));

class AutoStartRefused : public ShellFixture
{
};

TEST_F(AutoStartRefused, ShowsTheWindowOnTheFailingSlotsTab)
{
    // Slot 3 is active with a folder that does not exist; slots 1 and 2 are fine.
    writeSettings(QByteArray("[Spooler1]\nActief=0\n[Spooler3]\nActief=1\nPrinter=Nergens\nDirectory=")
        + dir.file(QStringLiteral("missing")).toUtf8() + "\n");
    formCreate(true);

    EXPECT_FALSE(manager.IsRunning());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().pageControl()->currentIndex(), 2);
    // The printer is checked first; the server does not know "Nergens".
    EXPECT_EQ(messages.shown,
        QStringList {
            QStringLiteral("Geef geldige Mappen en/of Printer op!\nSpooler 3: geen printer gekozen") });
    // The field is marked until the user changes the slot.
    SlotPage* page = window().page(3);
    EXPECT_TRUE(page->fieldMarked(StartField::Printer));
    EXPECT_EQ(page->fieldWidget(StartField::Printer)->toolTip(), QStringLiteral("geen printer gekozen"));
    settings.slot(3)->setFolder(dir.path());
    EXPECT_FALSE(page->fieldMarked(StartField::Printer));
    EXPECT_TRUE(page->fieldWidget(StartField::Printer)->toolTip().isEmpty());
    EXPECT_FALSE(shell->actions().acShow->isEnabled());
    EXPECT_TRUE(shell->actions().acHide->isEnabled());
}

} // namespace
