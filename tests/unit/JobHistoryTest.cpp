/*
 * Tests JobHistory, which appends each JobOutcome as one JSON line to a file and loads the
 * outcomes back newest first, including those in the rotated .1 file. The tests cover reading back
 * after a restart, rotation at RotateBytes, and refusal of a link, FIFO or folder in the file's
 * place. They also cover repeated failures of one file folded into a single entry, and result
 * words from older files. The outcome helper builds a fixed outcome, so only the fields a test
 * sets differ.
 */
#include "engine/JobHistory.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmar::engine;

namespace {

JobOutcome outcome(const QString& file, JobOutcome::Result result, const QString& reason = {})
{
    JobOutcome o;
    o.time = QDateTime(QDate(2026, 12, 13), QTime(3, 4, 5, 678));
    o.slot = 2;
    o.file = file;
    o.target = QStringLiteral("/srv/pdf/%1.PDF").arg(file);
    o.bytes = 1234;
    o.result = result;
    o.reason = reason;
    return o;
}

} // namespace

TEST(JobHistory, KeepsEveryOutcomeNewestFirstAcrossARestart)
{
    TempDir dir;
    // besideSettings places the file named FileName in the folder of the given settings file.
    const QString path = JobHistory::besideSettings(dir.file(QStringLiteral("Quillmar.ini")));
    EXPECT_EQ(path, dir.file(JobHistory::FileName));
    {
        // This JobHistory is destroyed before a new one loads, so only what reached the file can
        // show up.
        JobHistory history(path);
        JobOutcome printed = outcome(QStringLiteral("SP0001.TXT"), JobOutcome::Result::Printed);
        printed.pages = 7;
        ASSERT_TRUE(history.append(printed));
        JobOutcome kept = outcome(QStringLiteral("SP0002.TXT"), JobOutcome::Result::Failed,
            QStringLiteral("map /srv/pdf is niet schrijfbaar: toegang geweigerd"));
        kept.keptCopy = QStringLiteral("/spool/niet afgedrukt/SP0002.TXT");
        ASSERT_TRUE(history.append(kept));
    }
    JobHistory again(path);
    const QList<JobOutcome> shown = again.load();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].file, QStringLiteral("SP0002.TXT"));
    EXPECT_EQ(shown[0].result, JobOutcome::Result::Failed);
    EXPECT_EQ(shown[0].reason, QStringLiteral("map /srv/pdf is niet schrijfbaar: toegang geweigerd"));
    EXPECT_EQ(shown[0].keptCopy, QStringLiteral("/spool/niet afgedrukt/SP0002.TXT"));
    EXPECT_EQ(shown[1].file, QStringLiteral("SP0001.TXT"));
    // The time must survive the round trip with its milliseconds.
    EXPECT_EQ(shown[1].time, outcome({}, JobOutcome::Result::Printed).time);
    EXPECT_EQ(shown[1].slot, 2);
    EXPECT_EQ(shown[1].bytes, 1234);
    EXPECT_EQ(shown[1].pages, 7);
    // Pages that were never set read back as 0.
    EXPECT_EQ(shown[0].pages, 0);
    EXPECT_EQ(shown[1].target, QStringLiteral("/srv/pdf/SP0001.TXT.PDF"));
    // One line per outcome, readable by other tools.
    EXPECT_EQ(dir.read(JobHistory::FileName).count('\n'), 2);
}

TEST(JobHistory, RotatesAtItsSizeAndShowsBothFiles)
{
    TempDir dir;
    JobHistory history(dir.file(JobHistory::FileName));
    const QByteArray line
        = JobHistory::toJsonLine(outcome(QStringLiteral("SP0000.TXT"), JobOutcome::Result::Printed));
    // Every generated name has four digits, so every line has line's length; perFile is how many
    // lines, each with its newline, fit in one file, and three more force a rotation.
    const int perFile = static_cast<int>(JobHistory::RotateBytes / (line.size() + 1));
    for (int i = 0; i < perFile + 3; ++i)
        ASSERT_TRUE(history.append(outcome(
            QStringLiteral("SP%1.TXT").arg(i, 4, 10, QLatin1Char('0')), JobOutcome::Result::Printed)));
    // After rotation neither the current file nor .1 exceeds RotateBytes.
    EXPECT_LE(QFile(history.path()).size(), JobHistory::RotateBytes);
    EXPECT_LE(QFile(history.path() + QStringLiteral(".1")).size(), JobHistory::RotateBytes);
    // The test asks for more than were written, so it can see that all perFile + 3 come back from
    // the two files together.
    const QList<JobOutcome> shown = history.load(perFile + 10);
    ASSERT_EQ(shown.size(), perFile + 3);
    // Newest first: the last append, number perFile + 2, heads the list, and SP0000 from the .1
    // file ends it.
    EXPECT_EQ(shown.first().file, QStringLiteral("SP%1.TXT").arg(perFile + 2, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(shown.last().file, QStringLiteral("SP0000.TXT"));
}

TEST(JobHistory, ALinkInItsPlaceIsNotFollowed)
{
    TempDir dir;
    const QString victim = dir.write(QStringLiteral("victim"), "keep");
    // The history's path is a symbolic link to victim.
    ASSERT_TRUE(QFile::link(victim, dir.file(JobHistory::FileName)));
    JobHistory history(dir.file(JobHistory::FileName));
    QString error;
    // The append must fail instead of writing through the link, with an error that begins with the
    // history prefix.
    EXPECT_FALSE(history.append(outcome(QStringLiteral("SP0001.TXT"), JobOutcome::Result::Printed), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("geschiedenis "))) << error.toStdString();
    // The link target still holds its own bytes.
    EXPECT_EQ(dir.read(QStringLiteral("victim")), "keep");
}

// A file that keeps failing has one entry, updated with every further failure (attempts,
// last reason, last time) until it prints; its outcome is an entry of its own. A reader that
// knows no updates still reads the entry as it began.
TEST(JobHistory, AFileThatKeepsFailingHasOneEntryUpdatedUntilItPrints)
{
    TempDir dir;
    JobHistory history(dir.file(JobHistory::FileName));
    JobOutcome failure = outcome(QStringLiteral("SP0001.TXT"), JobOutcome::Result::Failed);
    // Each append repeats the same file with one more attempt, a new reason and a time one minute
    // later.
    for (int attempt = 1; attempt <= 10; ++attempt) {
        failure.attempts = attempt;
        failure.reason = QStringLiteral("printer weigert opdrachten (p), poging %1").arg(attempt);
        failure.time = failure.time.addSecs(60);
        ASSERT_TRUE(history.append(failure));
    }
    ASSERT_TRUE(history.append(outcome(QStringLiteral("SP0002.TXT"), JobOutcome::Result::Printed)));
    // A fresh JobHistory reads only the file, so the folding must be in the stored lines.
    QList<JobOutcome> shown = JobHistory(history.path()).load();
    // Ten failures and one print give two entries; the failure entry carries the last attempt
    // count, reason and time.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].file, QStringLiteral("SP0001.TXT"));
    EXPECT_EQ(shown[1].attempts, 10);
    EXPECT_EQ(shown[1].reason, failure.reason);
    EXPECT_EQ(shown[1].time, failure.time);

    // Once SP0001 prints, that outcome is an entry of its own and closes the failure's run of
    // updates.
    ASSERT_TRUE(history.append(outcome(QStringLiteral("SP0001.TXT"), JobOutcome::Result::Printed)));
    // Failing again after it printed is a new entry.
    failure.attempts = 1;
    ASSERT_TRUE(history.append(failure));
    shown = history.load();
    // Newest first: the new failure, the print of SP0001, the print of SP0002 and the folded
    // failure.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].result, JobOutcome::Result::Failed);
    EXPECT_EQ(shown[0].attempts, 1);
    EXPECT_EQ(shown[1].result, JobOutcome::Result::Printed);

    // What an older reader sees: the lines that are outcomes of their own.
    int entries = 0;
    // Update lines carry no resultaat key, like the bijwerking line in the last test, so counting
    // that key counts what a reader without updates would see.
    for (const QByteArray& line : dir.read(JobHistory::FileName).split('\n'))
        entries += line.contains("\"resultaat\"") ? 1 : 0;
    EXPECT_EQ(entries, 4);
}

// Updates do not push real outcomes out: at the rotation size they are folded into their
// entries first.
TEST(JobHistory, FoldsUpdatesBeforeItRotates)
{
    TempDir dir;
    JobHistory history(dir.file(JobHistory::FileName));
    ASSERT_TRUE(history.append(outcome(QStringLiteral("SP0000.TXT"), JobOutcome::Result::Printed)));
    JobOutcome failure = outcome(QStringLiteral("SP0001.TXT"), JobOutcome::Result::Failed,
        QStringLiteral("printserver niet bereikbaar"));
    // The many updates, stored as separate lines, would have reached the rotation size.
    for (int attempt = 1; attempt <= 20000; ++attempt) {
        failure.attempts = attempt;
        ASSERT_TRUE(history.append(failure));
    }
    // No .1 file exists: the updates were folded into their entry instead of pushing the printed
    // entry into a rotated file.
    EXPECT_FALSE(QFile::exists(history.path() + QStringLiteral(".1")));
    EXPECT_LE(QFile(history.path()).size(), JobHistory::RotateBytes);
    const QList<JobOutcome> shown = history.load();
    ASSERT_EQ(shown.size(), 2);
    // The folded entry holds the last attempt count.
    EXPECT_EQ(shown[0].attempts, 20000);
    EXPECT_EQ(shown[1].file, QStringLiteral("SP0000.TXT"));
}

// A FIFO or a folder in the history's place neither hangs the manager nor is written.
TEST(JobHistory, AFifoOrAFolderInItsPlaceIsRefusedAtOnce)
{
    // Runs the same checks once with a FIFO and once with a folder at the history's path, each in
    // a fresh temporary folder.
    for (const bool fifo : { true, false }) {
        TempDir dir;
        const QString path = dir.file(JobHistory::FileName);
        if (fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(path));
        JobHistory history(path);
        QString error;
        // The append must return at once with a history error; opening the FIFO in a blocking way
        // would hang the test here.
        EXPECT_FALSE(
            history.append(outcome(QStringLiteral("SP0001.TXT"), JobOutcome::Result::Printed), &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("geschiedenis "))) << error.toStdString();
        // load also gives nothing, rather than reading from the FIFO or the folder.
        EXPECT_TRUE(history.load().isEmpty());
    }
}

// The file stores each result as a fixed key, whatever the window calls it; a file written
// before, with the window's words in their place, reads the same.
TEST(JobHistory, StoresResultKeysAndReadsTheWordsOfOlderFiles)
{
    TempDir dir;
    // An older file with the window's words as results: SP2's entry has the id a1, a later
    // bijwerking line raises it to four attempts, and SP5 carries a word that load must pass over.
    const QString path = dir.write(JobHistory::FileName,
        "{\"bestand\":\"SP1.TXT\",\"resultaat\":\"afgedrukt\",\"spooler\":1,\"tijd\":\"2026-12-13T03:04:05."
        "678\"}\n"
        "{\"bestand\":\"SP2.TXT\",\"resultaat\":\"fout bij afdrukken\",\"nr\":\"a1\",\"pogingen\":1,"
        "\"spooler\":1,\"tijd\":\"2026-12-13T03:04:06.000\"}\n"
        "{\"bijwerking\":\"a1\",\"pogingen\":4,\"melding\":\"printer weigert opdrachten (kantoor)\","
        "\"tijd\":\"2026-12-13T03:05:00.000\"}\n"
        "{\"bestand\":\"SP3.TXT\",\"resultaat\":\"overgeslagen\",\"spooler\":1,\"tijd\":\"2026-12-13T03:06:"
        "00.000\"}\n"
        "{\"bestand\":\"SP4.TXT\",\"resultaat\":\"afgebroken\",\"spooler\":1,\"tijd\":\"2026-12-13T03:07:00."
        "000\"}\n"
        "{\"bestand\":\"SP5.TXT\",\"resultaat\":\"verzonnen\",\"spooler\":1,\"tijd\":\"2026-12-13T03:08:00."
        "000\"}\n");
    JobHistory history(path);
    using R = JobOutcome::Result;
    // One outcome of each result kind, appended after the older lines.
    const QList<std::pair<QString, R>> results
        = { { QStringLiteral("SP1.TXT"), R::Printed }, { QStringLiteral("SP2.TXT"), R::Failed },
              { QStringLiteral("SP3.TXT"), R::Skipped }, { QStringLiteral("SP4.TXT"), R::Cancelled } };
    for (const auto& [file, result] : results)
        ASSERT_TRUE(history.append(outcome(file, result)));

    const QList<JobOutcome> shown = history.load();
    // Four old entries (the unknown word is passed over) and four new ones, newest first.
    ASSERT_EQ(shown.size(), 8);
    // The four new entries fill places 0 to 3 and the older ones 4 to 7, both in reverse order, so
    // results[i] sits at 3 - i and at 7 - i.
    for (qsizetype i = 0; i < results.size(); ++i) {
        EXPECT_EQ(shown[3 - i].file, results[i].first);
        EXPECT_EQ(shown[3 - i].result, results[i].second) << results[i].first.toStdString();
        EXPECT_EQ(shown[7 - i].file, results[i].first);
        EXPECT_EQ(shown[7 - i].result, results[i].second) << results[i].first.toStdString();
    }
    // shown[6] is the older SP2 entry, with its attempts raised to 4 by the update line.
    EXPECT_EQ(shown[6].attempts, 4);
    const QByteArray text = dir.read(JobHistory::FileName);
    // Only the text after the SP5 line was written by this test, so it must hold the fixed keys
    // and none of the older words.
    const QByteArray added = text.mid(text.indexOf("SP5.TXT"));
    for (const char* key : { "\"resultaat\":\"printed\"", "\"resultaat\":\"failed\"",
             "\"resultaat\":\"skipped\"", "\"resultaat\":\"cancelled\"" })
        EXPECT_TRUE(added.contains(key)) << key;
    EXPECT_FALSE(added.contains("afgedrukt"));
}
