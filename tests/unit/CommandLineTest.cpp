/*
 * Runs CommandLine::parse over argument lists and checks each field it fills: the four flags, the
 * settings, layout, state-folder and print-server values, and an error text naming the argument it
 * refuses. An option takes its value either as the next argument or after '='. Toolkit options are
 * passed over together with their value, and a single bare argument becomes the layout file.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace quillmar::shell;

TEST(CommandLine, UnderstandsItsOptions)
{
    struct Case
    {
        QStringList arguments;
        bool headless;
        bool autoStart;
        QString settingsFile;
    };
    // Autostart is accepted after a slash or a single dash, in any letter case.
    const Case cases[] = {
        { {}, false, false, {} },
        { { "--headless" }, true, false, {} },
        { { "--headless", "--settings", "/tmp/q.ini" }, true, false, "/tmp/q.ini" },
        { { "--settings=/tmp/q.ini" }, false, false, "/tmp/q.ini" },
        { { "/AUTOSTART" }, false, true, {} },
        { { "-autostart" }, false, true, {} },
        { { "/AutoStart", "--settings", "x.ini" }, false, true, "x.ini" },
        // The toolkit's own options, with and without their value.
        { { "-platform", "offscreen", "--settings", "x.ini" }, false, false, "x.ini" },
        { { "--style=fusion", "-reverse", "-session", "abc", "--headless" }, true, false, {} },
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        const QString args = c.arguments.join(u' ');
        EXPECT_TRUE(line.error.isEmpty()) << qPrintable(args);
        EXPECT_EQ(line.headless, c.headless) << qPrintable(args);
        EXPECT_EQ(line.autoStart, c.autoStart) << qPrintable(args);
        EXPECT_EQ(line.settingsFile, c.settingsFile) << qPrintable(args);
    }
}

TEST(CommandLine, ALayoutFileIsOpenedInTheDesigner)
{
    const struct
    {
        QStringList arguments;
        QString designFile;
        QString settingsFile;
    } cases[] = {
        { { "/home/anna/Factuur.QRL" }, "/home/anna/Factuur.QRL", {} },
        { { "-platform", "offscreen", "factuur.qrl", "--settings", "x.ini" }, "factuur.qrl", "x.ini" },
        { { "--settings", "eigen.qrl" }, {}, "eigen.qrl" }, // the option's value stays its own
    };
    for (const auto& c : cases) {
        // A bare argument becomes designFile even after toolkit options, but the argument after
        // --settings is always its value, whatever its extension.
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_TRUE(line.error.isEmpty()) << qPrintable(c.arguments.join(u' ') + " -> " + line.error);
        EXPECT_EQ(line.designFile, c.designFile) << qPrintable(c.arguments.join(u' '));
        EXPECT_EQ(line.settingsFile, c.settingsFile) << qPrintable(c.arguments.join(u' '));
    }
}

TEST(CommandLine, SettingsWithoutAFileIsAnError)
{
    // An empty value, given after '=' or as the next argument, is refused just like a missing one.
    for (const QStringList& arguments : { QStringList { "--settings" }, QStringList { "--settings=" },
             QStringList { "--headless", "--settings", "" } })
        EXPECT_FALSE(CommandLine::parse(arguments).error.isEmpty()) << qPrintable(arguments.join(u' '));
}

TEST(CommandLine, HelpAndVersionAreAskedFor)
{
    struct Case
    {
        QStringList arguments;
        bool help;
        bool version;
    };
    // The argument after --settings is consumed as its file, so "--settings --help" sets neither
    // flag; help and version can be set together.
    const Case cases[] = {
        { { "--help" }, true, false }, { { "-h" }, true, false },
        { { "--headless", "--version" }, false, true }, { { "--version", "--help" }, true, true },
        { { "--settings", "--help" }, false, false }, // a settings file named "--help"
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.help, c.help) << qPrintable(c.arguments.join(u' '));
        EXPECT_EQ(line.version, c.version) << qPrintable(c.arguments.join(u' '));
    }
}

// A mistyped option would otherwise run the manager on the default settings.
TEST(CommandLine, AnythingElseIsRefusedWithItsName)
{
    const struct
    {
        QStringList arguments;
        QString named; // what the message names
    } cases[] = {
        { { "--setings", "x.ini" }, "--setings" }, { { "--bogus" }, "--bogus" },
        { { "--headless", "AUTOSTART" }, "AUTOSTART" }, { { "--autostart" }, "--autostart" },
        { { "-AUTOSTARTX" }, "-AUTOSTARTX" }, { { "-help" }, "-help" }, { { "--state-dir" }, "--state-dir" },
        { { "-platform" }, "-platform" }, // the toolkit's option without its value
        { { "--settings", "x.ini", "y.ini" }, "y.ini" },
        { { "a.qrl", "b.qrl" }, "b.qrl" }, // one layout at a time
        { { "--headless", "factuur.qrl" }, "factuur.qrl" }, // no designer without a window
    };
    for (const auto& c : cases) {
        const QString error = CommandLine::parse(c.arguments).error;
        EXPECT_TRUE(error.contains(c.named)) << qPrintable(c.arguments.join(u' ') + " -> " + error);
    }
    // The state-dir option, refused above without a value, is accepted in its '=' form and fills
    // stateFolder.
    EXPECT_EQ(CommandLine::parse({ "--state-dir=/var/lib/q", "--headless" }).stateFolder, "/var/lib/q");
}

TEST(CommandLine, PrintServerIsAnAddress)
{
    const struct
    {
        QStringList arguments;
        QString printServer; // empty: an error
    } cases[] = {
        { { "--print-server", "printhost" }, "printhost" },
        { { "--print-server=10.1.2.3:8631", "--headless" }, "10.1.2.3:8631" },
        { { "--print-server", "[::1]:631" }, "[::1]:631" },
        { { "--print-server" }, {} },
        { { "--print-server=" }, {} },
        { { "--print-server", "printhost:0" }, {} },
        { { "--print-server", "printhost:ipp" }, {} },
    };
    // An empty expected printServer means an error is expected: for a missing or empty value, for
    // port 0, or for a port that is not a number.
    for (const auto& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.error.isEmpty(), !c.printServer.isEmpty()) << qPrintable(c.arguments.join(u' '));
        if (line.error.isEmpty()) {
            EXPECT_EQ(line.printServer, c.printServer);
        }
    }
}
