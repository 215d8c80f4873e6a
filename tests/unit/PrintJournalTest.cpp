#include "engine/PrintJournal.h"

#include "core/FileState.h"
#include "engine/JournalLines.h"
#include "support/ManagerHarness.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

FileStamp stamp(quint64 inode, qint64 size = 10)
{
    FileStamp s;
    s.kind = FileStamp::Kind::Regular;
    s.device = 7;
    s.inode = inode;
    s.size = size;
    s.modifiedNs = 1000 + static_cast<qint64>(inode);
    s.changedNs = 2000;
    return s;
}

// What can lie at the journal's name instead of a regular file: each is refused at once,
// said in words and left as it is.
struct Obstacle
{
    const char* what;
    std::function<void(const QString& path, TempDir& dir)> plant;
    const char* reason;
};

const Obstacle Obstacles[] = {
    { "FIFO",
        [](const QString& path, TempDir&) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        },
        "geen gewoon bestand" },
    { "folder", [](const QString& path, TempDir&) { ASSERT_TRUE(QDir().mkdir(path)); }, "is een map" },
    { "link",
        [](const QString& path, TempDir& dir) {
            ASSERT_TRUE(QFile::link(dir.write(QStringLiteral("victim"), "keep"), path));
        },
        "een koppeling wordt niet gevolgd" },
};

} // namespace

// Across a restart the journal keeps every state, the print server's job of a file on its
// way included, and reads the files of earlier versions (no job fields) the same.
TEST(PrintJournal, KeepsItsEntriesAcrossARestartAndReadsOldFiles)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("Quillmar.journal"));
    {
        PrintJournal journal(path);
        EXPECT_TRUE(journal.record(PrintJournal::State::Undeleted, 1, "SP\xe9.TXT", stamp(1)));
        EXPECT_TRUE(journal.recordSending(2, "SP2.TXT", stamp(2), 412, "kantoor"));
        EXPECT_TRUE(journal.record(PrintJournal::State::Printed, 3, "SP3.TXT", stamp(3)));
        EXPECT_TRUE(journal.forget(stamp(3)));
    }
    PrintJournal again(path);
    EXPECT_EQ(again.stateOf(stamp(1)), PrintJournal::State::Undeleted);
    const auto sending = again.entryOf(stamp(2));
    ASSERT_TRUE(sending.has_value());
    EXPECT_EQ(sending->state, PrintJournal::State::Sending);
    EXPECT_EQ(sending->job, 412);
    EXPECT_EQ(sending->printer, "kantoor");
    EXPECT_EQ(sending->name, "SP2.TXT");
    EXPECT_FALSE(again.stateOf(stamp(3)).has_value());
    // The same file changed since is a new job.
    EXPECT_FALSE(again.stateOf(stamp(2, 11)).has_value());
    EXPECT_TRUE(again.failure().isEmpty());

    const JournalLines::Entries old = JournalLines::read("printed 1 7 9 5 6 8 5350\n"
                                                         "undeleted 2 7 10 5 6 8 -\n"
                                                         "cut off 7\n");
    ASSERT_EQ(old.size(), 2);
    EXPECT_EQ(old.value({ 7, 9 }).name, "SP");
    EXPECT_EQ(old.value({ 7, 10 }).state, PrintJournal::State::Undeleted);
}

// A file that stays undeleted does not keep the journal from being compacted.
TEST(PrintJournal, IsCompactedWhateverItMustKeep)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("Quillmar.journal"));
    PrintJournal journal(path);
    ASSERT_TRUE(journal.record(PrintJournal::State::Undeleted, 1, "STUCK.TXT", stamp(1)));
    for (quint64 i = 2; i < 2000; ++i) {
        ASSERT_TRUE(journal.recordSending(1, "SP.TXT", stamp(i), static_cast<int>(i), "p"));
        ASSERT_TRUE(journal.record(PrintJournal::State::Printed, 1, "SP.TXT", stamp(i)));
        ASSERT_TRUE(journal.forget(stamp(i)));
    }
    EXPECT_LE(dir.read(QStringLiteral("Quillmar.journal")).count('\n'), PrintJournal::SpareLines + 2);
    PrintJournal again(path);
    EXPECT_EQ(again.stateOf(stamp(1)), PrintJournal::State::Undeleted);
    EXPECT_FALSE(again.stateOf(stamp(1999)).has_value());
}

// A FIFO, a folder or a link at the journal's name neither hangs nor is written through: the
// journal says why, and writes itself afresh once its name is free again.
TEST(PrintJournal, RefusesAnythingButARegularFileAndSaysWhy)
{
    for (const Obstacle& o : Obstacles) {
        SCOPED_TRACE(o.what);
        TempDir dir;
        const QString path = dir.file(QStringLiteral("Quillmar.journal"));
        o.plant(path, dir);
        PrintJournal journal(path);
        EXPECT_FALSE(journal.retry());
        EXPECT_FALSE(journal.record(PrintJournal::State::Printed, 1, "SP1.TXT", stamp(1)));
        EXPECT_TRUE(journal.failure().contains(QStringLiteral("journaal")))
            << journal.failure().toStdString();
        EXPECT_TRUE(journal.failure().contains(QString::fromLatin1(o.reason)))
            << journal.failure().toStdString();
        if (QFileInfo::exists(dir.file(QStringLiteral("victim")))) {
            EXPECT_EQ(dir.read(QStringLiteral("victim")), "keep");
        }
        ASSERT_TRUE(QFile::remove(path) || QDir().rmdir(path));
        EXPECT_TRUE(journal.retry());
        EXPECT_TRUE(journal.failure().isEmpty());
        EXPECT_EQ(PrintJournal(path).stateOf(stamp(1)), PrintJournal::State::Printed);
    }
}

// Exactly once rests on the journal: while it cannot be written the manager starts no job,
// the row and the log say why, and printing resumes once it can be written again.
TEST(PrintJournal, NothingPrintsWhileItCannotBeWritten)
{
    for (const Obstacle& o : Obstacles) {
        SCOPED_TRACE(o.what);
        ManagerHarness harness;
        TempDir spool;
        harness.useSlot(1, spool.path());
        QStringList printed;
        harness.manager.setOutputPaths({
            [&](const JobRequest&, const SpoolFile& file, const OutputPorts&) {
                printed.append(file.fileName());
                return true;
            },
            nullptr,
        });
        const QFileInfo settings(harness.settings.iniPath());
        const QString path
            = settings.dir().filePath(settings.completeBaseName() + QStringLiteral(".journal"));
        o.plant(path, harness.dir);
        spool.write(QStringLiteral("SP0001.TXT"), "data");

        harness.manager.ProcessSpoolers();
        EXPECT_TRUE(printed.isEmpty());
        EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Failed });
        ASSERT_FALSE(harness.messages.shown.isEmpty());
        EXPECT_TRUE(harness.messages.shown.last().contains(QString::fromLatin1(o.reason)))
            << harness.messages.shown.last().toStdString();

        ASSERT_TRUE(QFile::remove(path) || QDir().rmdir(path));
        harness.manager.retryNow();
        harness.manager.waitForCycle();
        EXPECT_EQ(printed, QStringList { QStringLiteral("SP0001.TXT") });
        EXPECT_TRUE(harness.messages.shown.last().contains(QStringLiteral("weer geschreven")))
            << harness.messages.shown.last().toStdString();
    }
}

// A backlog in one slot never holds up another: the ready files are taken one slot at a
// time in turn, each slot's own in its folder's order.
TEST(SlotTurns, ReadyFilesAreTakenRoundRobinAcrossTheSlots)
{
    ManagerHarness harness;
    TempDir one, two, four;
    harness.useSlot(1, one.path());
    harness.useSlot(2, two.path());
    harness.useSlot(4, four.path());
    for (int i = 0; i < 6; ++i)
        one.write(QStringLiteral("SP%1.TXT").arg(i), "1");
    two.write(QStringLiteral("SP9.TXT"), "2");
    four.write(QStringLiteral("SPA.TXT"), "4");
    four.write(QStringLiteral("SPB.TXT"), "4");
    const QHash<int, QStringList> folderOrder {
        { 1, QDir(one.path()).entryList(QDir::Files, QDir::Unsorted) },
        { 2, QDir(two.path()).entryList(QDir::Files, QDir::Unsorted) },
        { 4, QDir(four.path()).entryList(QDir::Files, QDir::Unsorted) },
    };
    QList<int> turns;
    QHash<int, QStringList> files;
    harness.manager.setOutputPaths({
        [&](const JobRequest& job, const SpoolFile& file, const OutputPorts&) {
            turns.append(job.slot);
            files[job.slot].append(file.fileName());
            return true;
        },
        nullptr,
    });
    harness.manager.ProcessSpoolers();
    EXPECT_EQ(turns, (QList<int> { 1, 2, 4, 1, 4, 1, 1, 1, 1 }));
    EXPECT_EQ(files, folderOrder);
}
