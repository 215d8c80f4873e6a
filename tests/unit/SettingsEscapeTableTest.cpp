#include "output/SettingsEscapeTable.h"

#include "core/Settings.h"
#include "output/EscapeCodes.h"
#include "support/TempDir.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// Without a table in the settings file the defaults are used and written back as one
// value of 1809 characters, which the next block reads.
TEST(SettingsEscapeTable, TheDefaultTableIsWrittenBackToTheSettingsFile)
{
    TempDir dir;
    dir.write("Quillmar.ini", "[Algemeen]\r\nDebug=0\r\n");
    Settings settings(dir.file("Quillmar.ini"));
    const EscapeTableStore table = EscapeTableInSettings(settings);

    EXPECT_EQ(TranslateEscapeCodes("\x1b(s3BX\x1b&d0D", table), "<$RTF>b X<$RTF>u ");
    const QByteArray file = dir.read("Quillmar.ini");
    const QRegularExpressionMatch stored
        = QRegularExpression(QStringLiteral("\\[HP\\]\\r\\nEscapecodes=(.*)\\r\\n"))
              .match(QString::fromLatin1(file));
    ASSERT_TRUE(stored.hasMatch()) << file.toStdString();
    EXPECT_EQ(stored.captured(1).size(), 1809);
    EXPECT_TRUE(stored.captured(1).startsWith("'\"Bold_on|27;40;115;51;66|<$RTF>b \",\"Bold_on|"));
    EXPECT_TRUE(file.startsWith("[Algemeen]\r\nDebug=0\r\n"));

    EXPECT_EQ(TranslateEscapeCodes("\x1b(s3BX\x1b&d0D", table), "<$RTF>b X<$RTF>u ");
    EXPECT_EQ(dir.read("Quillmar.ini"), file);
}

// A settings file that cannot be written gets no table, yet formatted text is translated
// by the default one.
TEST(SettingsEscapeTable, AFileThatCannotBeWrittenUsesTheDefaultsInMemory)
{
    TempDir dir;
    const QString blocked = dir.write("plain", "x") + "/Quillmar.ini";
    Settings settings(blocked);
    EXPECT_EQ(TranslateEscapeCodes("\x1b(s3BX", EscapeTableInSettings(settings)), "<$RTF>b X");
}
