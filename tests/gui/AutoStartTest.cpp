/*
 * Tests starting the shell unattended. A parameterised suite checks the autostart switch, matched
 * in any case after exactly one dash or slash, and the AutoStart setting. Either one starts the
 * window hidden with the manager running. A refused start shows the window on the failing slot's
 * tab with its field marked. Other tests check the login entry file: it follows the AutoStart
 * setting, quotes and escapes its settings path in the Exec line, reports a folder it cannot write
 * to, and lies under XDG_CONFIG_HOME or else HOME/.config.
 */
#include "ShellFixture.h"
#include "shell/CommandLine.h"
#include "ui/AutoStartEntry.h"
#include "ui/ShellActions.h"
#include "ui/SlotPage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTabWidget>

using namespace quillmar::core;
using namespace quillmar::engine;
using namespace quillmar::ui;
using namespace quillmar::shell;

namespace {

// One case: the command-line arguments, whether the settings file asks for AutoStart, and the
// expected start state.
struct StartCase
{
    QStringList arguments;
    bool autoStartSetting;
    bool startsHidden; // and running
};

// Lets gtest name a failing case by its arguments and a +AutoStart mark instead of raw bytes.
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
    // Only the parsed switch is passed here, so in the cases with no switch the AutoStart=1 line
    // must take effect inside formCreate.
    formCreate(CommandLine::parse(c.arguments).autoStart);

    EXPECT_EQ(window().isHidden(), c.startsHidden);
    EXPECT_EQ(manager.IsRunning(), c.startsHidden);
    // Show is enabled exactly when the window starts hidden, and Hide exactly when it does not.
    EXPECT_EQ(shell->actions().acShow->isEnabled(), c.startsHidden);
    EXPECT_EQ(shell->actions().acHide->isEnabled(), !c.startsHidden);
    // Starting, hidden or not, must not count a settings save.
    EXPECT_EQ(saves, 0);
}

// The switch is found after other options, and an unrecognised argument such as -AUTO does not
// cancel the setting.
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
    // Starts as if the autostart switch had been given.
    formCreate(true);

    EXPECT_FALSE(manager.IsRunning());
    EXPECT_TRUE(window().isVisible());
    // Index 2 is the third tab, the one belonging to slot 3.
    EXPECT_EQ(window().pageControl()->currentIndex(), 2);
    // The printer is checked first; the server does not know "Nergens".
    EXPECT_EQ(messages.shown,
        QStringList {
            QStringLiteral("Geef geldige Mappen en/of Printer op!\nSpooler 3: geen printer gekozen") });
    // The field is marked until the user changes the slot.
    SlotPage* page = window().page(3);
    EXPECT_TRUE(page->fieldMarked(StartField::Printer));
    EXPECT_EQ(page->fieldWidget(StartField::Printer)->toolTip(), QStringLiteral("geen printer gekozen"));
    // Changing the slot's folder, not its printer, is enough to clear the mark.
    settings.slot(3)->setFolder(dir.path());
    EXPECT_FALSE(page->fieldMarked(StartField::Printer));
    EXPECT_TRUE(page->fieldWidget(StartField::Printer)->toolTip().isEmpty());
    EXPECT_FALSE(shell->actions().acShow->isEnabled());
    EXPECT_TRUE(shell->actions().acHide->isEnabled());
}

// The login entry on a settings file whose path holds characters that an Exec line must
// quote and escape.
class AutoStartLoginEntry : public testing::Test
{
protected:
    AutoStartLoginEntry()
    {
        QDir().mkpath(folder);
        settings.setStopHook([] {});
    }

    TempDir dir;
    // The folder name holds a percent sign, double quotes, a dollar sign and a backslash, each of
    // which the Exec line must treat specially.
    const QString folder = dir.file(QStringLiteral("50% \"DOS\" $HOME\\spool"));
    Settings settings { folder + QStringLiteral("/Quillmar.ini") };
    RecordingMessages messages;
};

TEST_F(AutoStartLoginEntry, FollowsTheSettingAndStartsTheProgramOnItsSettingsFile)
{
    dir.write(QStringLiteral("50% \"DOS\" $HOME\\spool/Quillmar.ini"), "[Algemeen]\r\nAutoStart=1\r\n");
    AutoStartEntry entry(settings, messages, QStringLiteral("/opt/quillmar/bin/quillmar"),
        dir.file(QStringLiteral("autostart")));
    const QString path = dir.file(QStringLiteral("autostart/quillmar.desktop"));
    EXPECT_EQ(entry.path(), path);

    // Loading a file that already says AutoStart=1 must not create the entry.
    settings.LoadSettings();
    EXPECT_FALSE(QFile::exists(path)) << "loading is no edit";

    // Turning the setting off and on again is what writes the entry.
    settings.SetAutoStart(false);
    settings.SetAutoStart(true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.startsWith("[Desktop Entry]\n")) << contents.constData();
    // In the file's bytes the path reads 50%% \\"DOS\\" \\$HOME\\\\spool inside double quotes. The
    // percent sign is doubled, each quote and the dollar sign get two backslashes before them, and
    // the one backslash is written as four.
    const QByteArray exec = "\nExec=/opt/quillmar/bin/quillmar --settings \"" + dir.path().toUtf8()
        + "/50%% \\\\\"DOS\\\\\" \\\\$HOME\\\\\\\\spool/Quillmar.ini\"\n";
    EXPECT_TRUE(contents.contains(exec)) << contents.constData();
    EXPECT_TRUE(contents.contains("\nType=Application\n"));
    file.close();

    // Turning the setting off removes the entry file again.
    settings.SetAutoStart(false);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(messages.shown.isEmpty()) << qPrintable(messages.shown.join(u'\n'));
}

TEST_F(AutoStartLoginEntry, AnEntryThatCannotBeWrittenIsShown)
{
    // A plain file where the autostart folder should be makes the entry impossible to write.
    dir.write(QStringLiteral("autostart"), "a file where the folder should be");
    AutoStartEntry entry(
        settings, messages, QStringLiteral("/usr/bin/quillmar"), dir.file(QStringLiteral("autostart")));
    settings.SetAutoStart(true);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(
        messages.shown[0].startsWith(QStringLiteral("Automatisch opstarten kan niet worden ingesteld")))
        << qPrintable(messages.shown[0]);
}

TEST(AutoStartFolder, IsInTheUsersConfigFolder)
{
    TempDir dir;
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.file(QStringLiteral("config")).toUtf8());
    EXPECT_EQ(AutoStartEntry::defaultFolder(), dir.file(QStringLiteral("config/autostart")));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(AutoStartEntry::defaultFolder(), dir.file(QStringLiteral(".config/autostart")));
    // Both variables are restored for later tests; an XDG_CONFIG_HOME that was unset before stays
    // unset.
    qputenv("HOME", home);
    if (!config.isNull())
        qputenv("XDG_CONFIG_HOME", config);
}

} // namespace
