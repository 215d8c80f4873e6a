#include "shell/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, UnderstandsItsOptions)
{
    struct Case
    {
        QStringList arguments;
        bool headless;
        bool autoStart;
        QString settingsFile;
    };
    const Case cases[] = {
        { {}, false, false, {} },
        { { "--headless" }, true, false, {} },
        { { "--headless", "--settings", "/tmp/q.ini" }, true, false, "/tmp/q.ini" },
        { { "--settings=/tmp/q.ini" }, false, false, "/tmp/q.ini" },
        { { "/AUTOSTART" }, false, true, {} },
        { { "-autostart" }, false, true, {} },
        { { "/AutoStart", "--settings", "x.ini" }, false, true, "x.ini" },
        { { "AUTOSTART" }, false, false, {} },
        { { "--autostart" }, false, false, {} },
        { { "-AUTOSTARTX" }, false, false, {} },
        { { "-platform", "offscreen" }, false, false, {} },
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

TEST(CommandLine, SettingsWithoutAFileIsAnError)
{
    for (const QStringList& arguments : { QStringList { "--settings" }, QStringList { "--settings=" },
             QStringList { "--headless", "--settings", "" } })
        EXPECT_FALSE(CommandLine::parse(arguments).error.isEmpty()) << qPrintable(arguments.join(u' '));
}
