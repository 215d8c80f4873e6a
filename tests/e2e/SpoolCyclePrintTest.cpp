#include "core/FileState.h"
#include "output/RawPrinter.h"
#include "platform/cups/CupsPrintSpooler.h"
#include "support/EventLoopWait.h"
#include "support/HeldOpenFile.h"
#include "support/ManagerHarness.h"
#include "support/PrintServer.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

// Slot 1 prints RAW on the private server's raw printer, through the real output path.
class CyclePrints : public PrintServerTest
{
protected:
    CyclePrints() { harness.useSlot(1, folder.path(), QString::fromLatin1(PrintServer::RawPrinter)); }

    ManagerHarness harness;
    SpoolManager& manager = harness.manager;
    TempDir folder;
};

} // namespace

TEST_F(CyclePrints, ThreeReadyFilesPrintInOneCycleInFolderOrder)
{
    for (const char* name : { "SP0002.TXT", "SP0003.TXT", "SP0001.TXT" })
        folder.write(QString::fromLatin1(name), QByteArray("job ") + name + "\r\n\r\f");
    QList<QByteArray> expected;
    QDirIterator it(folder.path(), QDir::Files);
    while (it.hasNext())
        expected.append("job " + QFileInfo(it.next()).fileName().toLatin1() + "\r\n\f");

    manager.ProcessSpoolers();
    EXPECT_EQ(harness.statuses(1), QList<FileState>(3, FileState::Printed));
    EXPECT_EQ(manager.pendingCount(), 3);

    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 3);
    ASSERT_EQ(jobs.size(), 3u);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].data, expected[static_cast<qsizetype>(i)]) << "job " << i;
        EXPECT_EQ(jobs[i].name, "Quillmar manager spooler 1");
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// The print server describes a slot's printer once a cycle, however many files the cycle
// prints; the next cycle asks afresh.
TEST_F(CyclePrints, ACycleHasItsPrinterDescribedOnceForAllItsFiles)
{
    const TemporaryPrinter printer("quillmar-described");
    harness.useSlot(1, folder.path(), QString::fromStdString(printer.name()));
    for (const int files : { 1, 6 }) {
        SCOPED_TRACE(files);
        const int before = PrintServer::descriptionsAsked(printer.name());
        for (int i = 0; i < files; ++i)
            folder.write(QStringLiteral("SP%1.TXT").arg(i, 4, 10, QLatin1Char('0')), "Bon 1 x artikel\r\n");
        manager.ProcessSpoolers();
        EXPECT_EQ(harness.statuses(1), QList<FileState>(files, FileState::Printed));
        EXPECT_EQ(PrintServer::descriptionsAsked(printer.name()) - before, 1);
    }
    EXPECT_EQ(server.jobStatesSince(mark, printer.name()).size(), 7u);
}

// A writer that replaces a spool file while it prints: the document that was printed goes,
// the new one under the same name is a job of its own. One changed in place (rewritten or
// appended to) has its job withdrawn before the server gets it whole, and is printed once,
// as it is then.
TEST_F(CyclePrints, AFileChangedWhileItPrintsIsPrintedOnceAsItIsAfterwards)
{
    const auto writeInPlace = [](const QString& path, QIODevice::OpenMode mode, const QByteArray& bytes) {
        QFile same(path);
        ASSERT_TRUE(same.open(mode));
        same.write(bytes);
    };
    const struct
    {
        const char* what;
        std::function<void(const QString& path)> change;
        std::vector<QByteArray> printed;
    } cases[] = {
        { "renamed over the name",
            [](const QString& path) {
                QFile next(path + QStringLiteral(".new"));
                ASSERT_TRUE(next.open(QIODevice::WriteOnly));
                next.write("second document");
                next.close();
                ASSERT_EQ(::rename(QFile::encodeName(next.fileName()).constData(),
                              QFile::encodeName(path).constData()),
                    0);
            },
            { "first document", "second document" } },
        { "deleted and written anew",
            [](const QString& path) {
                ASSERT_TRUE(QFile::remove(path));
                QFile next(path);
                ASSERT_TRUE(next.open(QIODevice::WriteOnly));
                next.write("second document");
            },
            { "first document", "second document" } },
        { "rewritten in place",
            [&](const QString& path) {
                writeInPlace(path, QIODevice::ReadWrite | QIODevice::Truncate, "second document");
            },
            { "second document" } },
        { "appended to", [&](const QString& path) { writeInPlace(path, QIODevice::Append, " and its end"); },
            { "first document and its end" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintServer::Mark start = server.mark();
        const QString path = folder.write(QStringLiteral("SP0001.TXT"), "first document");
        bool changed = false;
        manager.setOutputPaths({
            [&](const JobRequest& job, const SpoolFile& file, const OutputPorts& ports) {
                if (!std::exchange(changed, true))
                    c.change(path);
                return PrintRaw(job, file, ports);
            },
            nullptr,
        });
        manager.ProcessSpoolers();
        for (int cycle = 0; cycle < 20 && QFile::exists(path); ++cycle)
            manager.StartFadeTimer();
        EXPECT_FALSE(QFile::exists(path));
        const auto jobs = server.waitForJobs(start, PrintServer::RawPrinter, c.printed.size());
        server.waitUntilIdle(start);
        ASSERT_EQ(jobs.size(), c.printed.size());
        for (std::size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(jobs[i].data, c.printed[i]);
        const auto states = server.jobStatesSince(start, PrintServer::RawPrinter);
        ASSERT_EQ(states.size(), 2u);
        if (c.printed.size() == 1) {
            EXPECT_EQ(states[0].second, 7); // withdrawn (cancelled) before it was whole
        }
    }
}

// A name that is not valid in the locale's encoding is listed, printed and deleted by its
// own bytes.
TEST_F(CyclePrints, ANameThatIsNoValidTextStillPrints)
{
    const QByteArray name = QFile::encodeName(folder.path()) + "/SP\xe9\xff.TXT";
    {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "odd name", 8), 8);
        ::close(fd);
    }
    manager.ProcessSpoolers();
    EXPECT_EQ(harness.files(1).size(), 1);
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printed });
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, "odd name");
    EXPECT_NE(::access(name.constData(), F_OK), 0);
}

// Entries that are no plain file are listed but never opened; the files behind them stay
// unread and nothing is deleted.
TEST_F(CyclePrints, EntriesThatAreNoPlainFileAreNeverPrinted)
{
    TempDir elsewhere;
    const QString secret = elsewhere.write(QStringLiteral("secret"), "not for the printer");
    QFile::setPermissions(secret, QFileDevice::ReadOwner);
    const QByteArray in = QFile::encodeName(folder.path()) + '/';
    ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), in + "SP1.TXT"), 0);
    ASSERT_EQ(::mkfifo(in + "SP2.TXT", 0666), 0);
    ASSERT_EQ(::mknod(in + "SP3.TXT", S_IFCHR | 0666, makedev(1, 5)), 0); // /dev/zero
    // As root, a second name of a file counts as a file planted by someone else.
    ASSERT_EQ(::link(QFile::encodeName(secret).constData(), in + "SP4.TXT"), 0);
    const QString plain = folder.write(QStringLiteral("SP5.TXT"), "plain");

    manager.ProcessSpoolers();
    QList<FileState> expected;
    for (const QString& file : harness.files(1))
        expected.append(file == QStringLiteral("SP5.TXT") ? FileState::Printed : FileState::NotAPlainFile);
    EXPECT_EQ(harness.statuses(1), expected);
    EXPECT_EQ(harness.files(1).size(), 5);
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, "plain");
    EXPECT_FALSE(QFile::exists(plain));
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 4);
    EXPECT_EQ(elsewhere.read(QStringLiteral("secret")), "not for the printer");
}

// A spool folder swapped for a link to another folder after the start: nothing in the
// other folder is printed or deleted.
TEST_F(CyclePrints, AFolderSwappedForALinkIsNotFollowed)
{
    TempDir parent;
    const QString spool = parent.file(QStringLiteral("spool"));
    ASSERT_TRUE(QDir().mkdir(spool));
    harness.useSlot(1, spool, QString::fromLatin1(PrintServer::RawPrinter));
    QStringList failures;
    QObject::connect(&manager, &SpoolManager::folderNotice,
        [&](int, const QString&, const QString& message) { failures.append(message); });
    manager.ProcessSpoolers();

    const QString kept = folder.write(QStringLiteral("SP0001.TXT"), "root only");
    ASSERT_TRUE(QDir(spool).removeRecursively());
    ASSERT_TRUE(QFile::link(folder.path(), spool));
    manager.ProcessSpoolers();
    manager.ProcessSpoolers();
    EXPECT_TRUE(harness.files(1).isEmpty());
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(failures.size(), 1);
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobStatesSince(mark, PrintServer::RawPrinter).empty());
}

// A spool folder deleted (or moved away) and made anew while the manager runs, and one that
// is not there yet when polling starts, is watched and emptied once it is there: a file
// dropped into it prints once, and the log tells that the folder went and is back.
TEST_F(CyclePrints, AFolderThatComesBackIsWatchedAndPrintsAgain)
{
    enum class Gone { NotThereAtStart, Deleted, MovedAway };
    const QStringList goneAndBack
        = { QStringLiteral("de map is verdwenen; zodra ze er weer is, wordt ze weer bewaakt en afgedrukt"),
              QStringLiteral("de map is er weer en wordt weer bewaakt") };
    const struct
    {
        const char* what;
        Gone gone;
        bool polling;
        QStringList notices;
    } cases[] = {
        // A new folder may get the inode of the one deleted just before.
        { "deleted and made anew", Gone::Deleted, false, goneAndBack },
        // The old folder lives on elsewhere: the new one is another folder.
        { "moved away and made anew", Gone::MovedAway, false, goneAndBack },
        { "missing when polling starts", Gone::NotThereAtStart, true, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir parent;
        const QString spool = parent.file(QStringLiteral("spool"));
        ManagerHarness h;
        h.useSlot(1, spool, QString::fromLatin1(PrintServer::RawPrinter));
        h.settings.SetPolling(c.polling);
        h.settings.SetInterval(50);
        h.manager.setSettleDelay(50);
        QStringList notices;
        QObject::connect(&h.manager, &SpoolManager::folderNotice,
            [&](int slot, const QString& where, const QString& message) {
                EXPECT_EQ(slot, 1);
                EXPECT_EQ(where, spool);
                notices.append(message);
            });
        if (c.gone != Gone::NotThereAtStart) {
            ASSERT_TRUE(QDir().mkdir(spool));
        }
        h.manager.SetRunning(true);
        ASSERT_TRUE(h.manager.IsRunning());
        if (c.gone != Gone::NotThereAtStart) {
            if (c.gone == Gone::Deleted) {
                ASSERT_TRUE(QDir(spool).removeRecursively());
            } else {
                ASSERT_TRUE(QDir().rename(spool, parent.file(QStringLiteral("old spool"))));
            }
            // Its watch tells that it went; the timer then looks for it.
            EXPECT_TRUE(waitUntil([&] { return notices.size() == 1; })) << notices.join(u'|').toStdString();
        }
        runEventLoopFor(200);
        ASSERT_TRUE(QDir().mkdir(spool));
        EXPECT_TRUE(waitUntil(
            [&] { return notices.size() == c.notices.size() && h.manager.followsWritesIn(spool); }));
        EXPECT_EQ(notices, c.notices);
        if (!c.polling) {
            EXPECT_EQ(h.manager.watchedFolders(), QStringList { spool });
            // Nothing left to look for: only the new folder's watch can start the next cycle.
            EXPECT_TRUE(
                waitUntil([&] { return !h.manager.timerTickScheduled() && !h.manager.cycleRunning(); }));
        }

        const PrintServer::Mark since = server.mark();
        QFile file(spool + QStringLiteral("/SP0001.TXT"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("in the folder that came back");
        file.close();
        EXPECT_TRUE(waitUntil([&] { return !file.exists(); }));
        runEventLoopFor(300);
        h.manager.SetRunning(false);
        const auto jobs = server.waitForJobs(since, PrintServer::RawPrinter, 1);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].data, "in the folder that came back");
        server.waitUntilIdle(since);
        EXPECT_EQ(server.jobStatesSince(since, PrintServer::RawPrinter).size(), 1u);
    }
}

TEST_F(CyclePrints, AnEmptyFileStaysBeingAddedAndKeepsTheCyclesGoing)
{
    folder.write(QStringLiteral("SP0001.TXT"), QByteArray());
    manager.ProcessSpoolers();
    manager.StartFadeTimer();
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::BeingAdded });
    EXPECT_TRUE(manager.timerArmed());
    EXPECT_EQ(manager.pendingCount(), 1);
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobStatesSince(mark, PrintServer::RawPrinter).empty());
}

TEST_F(CyclePrints, AFileHeldOpenByAnotherProcessPrintsOnlyAfterItIsClosed)
{
    const QString path = folder.write(QStringLiteral("SP0001.TXT"), "written slowly");
    HeldOpenFile writer(path, HeldOpenFile::Mode::Append);
    manager.ProcessSpoolers();
    manager.StartFadeTimer();
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::BeingAdded });
    EXPECT_TRUE(QFile::exists(path));

    writer.release();
    manager.StartFadeTimer();
    EXPECT_EQ(harness.statuses(1), QList<FileState> { FileState::Printed });
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, "written slowly");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CyclePrints, ARefusedJobLeavesTheFileToBeTriedAgain)
{
    const struct
    {
        const char* what;
        const char* printer;
        const char* serverAddress; // empty: the private server
        const char* message; // the failure's own text, then its reason in words
    } cases[] = {
        { "unknown printer", "no-such-printer", "",
            "Printer is niet (meer) aanwezig: printer no-such-printer bestaat niet (meer) op de "
            "printserver" },
        { "queue refusing jobs", PrintServer::RefusingPrinter, "",
            "Fout: 1286: printer weigert opdrachten (quillmar-reject)" },
        { "no server", PrintServer::RawPrinter, "/nonexistent/cups.sock",
            "Fout: 1282: printserver niet bereikbaar" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerHarness h(std::make_unique<CupsPrintSpooler>(c.serverAddress));
        TempDir dir;
        h.useSlot(2, dir.path(), QString::fromLatin1(c.printer));
        const QString path = dir.write(QStringLiteral("SP0001.TXT"), "must not get lost");
        QStringList failures;
        QObject::connect(&h.manager, &SpoolManager::printFailed,
            [&](int, const QString&, const QString& message) { failures.append(message); });

        h.manager.ProcessSpoolers();
        EXPECT_EQ(h.statuses(2), QList<FileState> { FileState::Failed });
        EXPECT_EQ(failures.value(0), QString::fromUtf8(c.message));
        EXPECT_TRUE(failures.value(0).endsWith(h.manager.statusRows().rows(2).value(0).note));
        // The next cycle comes before the file's retry; the refresh button does not wait.
        h.manager.StartFadeTimer();
        EXPECT_EQ(failures.size(), 1);
        h.manager.retryNow();
        h.manager.waitForCycle();
        EXPECT_EQ(failures.size(), 2);
        EXPECT_EQ(dir.read(QStringLiteral("SP0001.TXT")), "must not get lost");
        EXPECT_EQ(h.manager.pendingCount(), 1);
    }
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobStatesSince(mark, PrintServer::RawPrinter).empty());
}

TEST_F(CyclePrints, PollingFindsFilesWithoutWatches)
{
    harness.settings.SetPolling(true);
    harness.settings.SetInterval(100);
    manager.setSettleDelay(20);
    manager.SetRunning(true);
    ASSERT_TRUE(manager.IsRunning());
    EXPECT_TRUE(manager.watchedFolders().isEmpty());

    const QString path = folder.write(QStringLiteral("SP0001.TXT"), "found by polling");
    // The settle tick after the first cycle, the polling wait, then the cycle that prints.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(path); }, 5000));
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, "found by polling");
}

// Without a window nobody can look at a file first or choose its printer: such a slot prints
// as usual, and says once why.
TEST_F(CyclePrints, WithoutAUserASlotThatWouldAskPrintsAsUsualAndSaysSoOnce)
{
    harness.settings.slot(1)->setPreview(true);
    harness.settings.slot(1)->setChoosePrinter(true);
    folder.write(QStringLiteral("SP0001.TXT"), "een\r\n");
    manager.ProcessSpoolers();
    folder.write(QStringLiteral("SP0002.TXT"), "twee\r\n");
    manager.ProcessSpoolers();

    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    const QStringList said = harness.messages.shown.filter(QStringLiteral("alleen met het venster"));
    ASSERT_EQ(said.size(), 1) << harness.messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(said[0],
        QStringLiteral(
            "Spooler 1: \"Voorbeeld\" en \"Printer kiezen bij elke opdracht\" werken alleen met het "
            "venster; zonder venster wordt elk bestand gewoon afgedrukt"));
}
