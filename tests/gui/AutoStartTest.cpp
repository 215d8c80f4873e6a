#include "ShellFixture.h"
#include "shell/CommandLine.h"
#include "ui/ShellActions.h"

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
    EXPECT_EQ(messages.shown, QStringList { QStringLiteral("Geef geldige Mappen en/of Printer op!") });
    EXPECT_FALSE(shell->actions().acShow->isEnabled());
    EXPECT_TRUE(shell->actions().acHide->isEnabled());
}

} // namespace
