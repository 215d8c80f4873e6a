#include "core/Settings.h"
#include "reportjobs/ReportJobs.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmar::core;
using namespace quillmar::reportjobs;

// The settings file lies beside the program where it can, else in the user's configuration.
TEST(SettingsPath, BesideTheProgramUnlessItsFolderCannotTakeIt)
{
    TempDir dir;
    const QString config = dir.file(QStringLiteral("config"));
    const QString installed = dir.file(QStringLiteral("no-such-folder"));
    EXPECT_EQ(Settings::defaultIniPathIn(dir.path(), config), dir.file(QStringLiteral("Quillmar.ini")));
    EXPECT_EQ(
        Settings::defaultIniPathIn(installed, config), config + QStringLiteral("/quillmar/Quillmar.ini"));

    // A file that is there already stays the one, writable folder or not.
    QDir().mkpath(installed);
    const QString existing = dir.write(QStringLiteral("no-such-folder/Quillmar.ini"), "[Algemeen]\n");
    QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(Settings::defaultIniPathIn(installed, config), existing);
    QFile::setPermissions(
        installed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// An installed program never keeps its settings beside itself, not even where it may write
// (as root) or where a file of that name lies already: every user would share it.
TEST(SettingsPath, NeverBesideAnInstalledProgram)
{
    TempDir dir;
    const QString config = dir.file(QStringLiteral("config"));
    const QString installed = config + QStringLiteral("/quillmar/Quillmar.ini");
    for (const char* folder : { "root/usr/bin", "root/usr/local/bin", "root/usr/lib/quillmar" }) {
        const QString program = dir.file(QString::fromLatin1(folder));
        QDir().mkpath(program);
        dir.write(QString::fromLatin1(folder) + QStringLiteral("/Quillmar.ini"), "[Algemeen]\n");
        EXPECT_EQ(Settings::defaultIniPathIn(program, config), installed) << folder;
    }
    for (const char* folder : { "/usr/bin", "/usr/local/bin", "/opt/quillmar/bin", "/bin", "/snap/bin",
             "C:/Program Files/Quillmar" })
        EXPECT_TRUE(Settings::isInstalledFolder(QString::fromLatin1(folder))) << folder;
    for (const char* folder : { "/home/piet/quillmar", "/srv/quillmar-1.6", "/tmp/build/src" })
        EXPECT_FALSE(Settings::isInstalledFolder(QString::fromLatin1(folder))) << folder;

    // A link that leads into an installed folder counts where it leads.
    QDir().mkpath(dir.file(QStringLiteral("here")));
    QFile::link(dir.file(QStringLiteral("root/usr/bin")), dir.file(QStringLiteral("here/bin")));
    EXPECT_TRUE(Settings::isInstalledFolder(dir.file(QStringLiteral("here/bin"))));
}

// The example layout of an installed program lies in share/quillmar of its prefix; a build
// or an unpacked copy has it beside itself.
TEST(SettingsPath, LayoutsThatComeWithTheProgram)
{
    EXPECT_EQ(ProgramLayoutFolder(QStringLiteral("/usr/bin")), QStringLiteral("/usr/share/quillmar"));
    EXPECT_EQ(
        ProgramLayoutFolder(QStringLiteral("/usr/local/bin")), QStringLiteral("/usr/local/share/quillmar"));
    EXPECT_EQ(
        ProgramLayoutFolder(QStringLiteral("/home/piet/quillmar")), QStringLiteral("/home/piet/quillmar"));
}
