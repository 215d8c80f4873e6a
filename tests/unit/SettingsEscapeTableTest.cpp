#include "engine/SettingsEscapeTable.h"

#include "core/Settings.h"
#include "output/EscapeCodes.h"
#include "output/JobRequest.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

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

// A job carries the table as a value made on the settings' own thread: what the job translates with is the
// table as it was then, and the job neither reads nor writes the settings file (the manager's thread is its
// only writer).
TEST(SettingsEscapeTable, AJobGetsTheTableAsAValueAndNeverTouchesTheFile)
{
    TempDir dir;
    const QString path = dir.write("Quillmar.ini", "[Spooler1]\r\nActief=1\r\nRAW=0\r\nRTF=1\r\n");
    Settings live(path);
    live.LoadSettings();
    JobRequest job;
    job.escapeTable = EnsureEscapeTable(live);
    // The default table went into the file once, as one key, on this thread.
    const QByteArray withTable = dir.read("Quillmar.ini");
    EXPECT_TRUE(
        withTable.startsWith("[Spooler1]\r\nActief=1\r\nRAW=0\r\nRTF=1\r\n[HP]\r\nEscapecodes='\"Bold_on|"));

    // Edited (or removed) afterwards, the file changes nothing for the running job, and the
    // job writes nothing back.
    dir.write("Quillmar.ini", "[HP]\r\nEscapecodes='\"A|65|B\"'\r\n");
    EXPECT_EQ(TranslateEscapeCodes("A\x1b(s3BX", job.escapeTableStore()), "A<$RTF>b X");
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(TranslateEscapeCodes("A\x1b(s3BX", job.escapeTableStore()), "A<$RTF>b X");
    EXPECT_FALSE(QFile::exists(path));

    // The next job takes the table as the file has it then.
    dir.write("Quillmar.ini", "[HP]\r\nEscapecodes='\"A|65|B\"'\r\n");
    job.escapeTable = EnsureEscapeTable(live);
    EXPECT_EQ(TranslateEscapeCodes("A", job.escapeTableStore()), "B");
}

// Only slots that print formatted need the table: with none active, nothing is written.
TEST(SettingsEscapeTable, RawSlotsLeaveTheFileAlone)
{
    TempDir dir;
    const QString path = dir.write("Quillmar.ini", "[Spooler1]\r\nActief=1\r\nRAW=1\r\n");
    Settings live(path);
    live.LoadSettings();
    EXPECT_EQ(EnsureEscapeTable(live), "");
    EXPECT_EQ(dir.read("Quillmar.ini"), "[Spooler1]\r\nActief=1\r\nRAW=1\r\n");
}

// The table is bytes. An old windows-1252 file whose table puts "café" (byte E9) for "A" goes
// on putting in those bytes after a save of a value that windows-1252 cannot hold has turned
// the file into UTF-8; the file read anew (UTF-8 now, as an editor here would write it) gives
// the same bytes again.
TEST(SettingsEscapeTable, TheTableKeepsItsBytesWhenTheFileTurnsIntoUtf8)
{
    TempDir dir;
    const QString path = dir.write("Quillmar.ini",
        "[Spooler1]\r\nActief=1\r\nRAW=0\r\nRTF=1\r\nDirectory=/srv/caf\xE9\r\n"
        "[HP]\r\nEscapecodes='\"cafe|65|caf\xE9\"'\r\n");
    Settings live(path);
    live.LoadSettings();
    const auto translated = [](Settings& settings) {
        JobRequest job;
        job.escapeTable = EnsureEscapeTable(settings);
        return TranslateEscapeCodes("A", job.escapeTableStore());
    };
    EXPECT_EQ(translated(live), "caf\xE9");

    live.slot(2)->setFolder(QStringLiteral("/srv/\u0141\u00F3d\u017A"));
    live.SaveSettings();
    const QByteArray utf8 = dir.read("Quillmar.ini");
    ASSERT_TRUE(utf8.contains("Directory=/srv/\xC5\x81\xC3\xB3"
                              "d\xC5\xBA\r\n"))
        << utf8.toStdString();
    ASSERT_TRUE(utf8.contains("Escapecodes='\"cafe|65|caf\xC3\xA9\"'\r\n")) << utf8.toStdString();
    EXPECT_EQ(translated(live), "caf\xE9");

    Settings again(path);
    again.LoadSettings();
    EXPECT_EQ(again.slot(1)->folder(), QStringLiteral("/srv/caf\u00E9"));
    EXPECT_EQ(translated(again), "caf\xE9");
    EXPECT_EQ(TranslateEscapeCodes("A", EscapeTableInSettings(again)), "caf\xE9");
}
