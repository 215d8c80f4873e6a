#include "core/Settings.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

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
