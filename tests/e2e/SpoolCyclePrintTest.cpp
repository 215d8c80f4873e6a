#include "engine/StatusTexts.h"
#include "platform/cups/CupsPrintSpooler.h"
#include "support/EventLoopWait.h"
#include "support/HeldOpenFile.h"
#include "support/ManagerHarness.h"
#include "support/PrintServer.h"

#include <QDirIterator>

#include <gtest/gtest.h>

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

TEST_F(CyclePrints, ThreeReadyFilesPrintInThreeCyclesInFolderOrder)
{
    for (const char* name : { "SP0002.TXT", "SP0003.TXT", "SP0001.TXT" })
        folder.write(QString::fromLatin1(name), QByteArray("job ") + name + "\r\n\r\f");
    QList<QByteArray> expected;
    QDirIterator it(folder.path(), QDir::Files);
    while (it.hasNext())
        expected.append("job " + QFileInfo(it.next()).fileName().toLatin1() + "\r\n\f");

    manager.ProcessSpoolers();
    EXPECT_EQ(harness.statuses(1).first(), StatusText::Printed);
    EXPECT_EQ(manager.pendingCount(), 3);
    manager.StartFadeTimer();
    manager.StartFadeTimer();

    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 3);
    ASSERT_EQ(jobs.size(), 3u);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].data, expected[static_cast<qsizetype>(i)]) << "job " << i;
        EXPECT_EQ(jobs[i].name, "Quillmar manager spooler 1");
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(harness.statuses(1), QStringList { StatusText::Printed });
}

TEST_F(CyclePrints, AnEmptyFileStaysBeingAddedAndKeepsTheCyclesGoing)
{
    folder.write(QStringLiteral("SP0001.TXT"), QByteArray());
    manager.ProcessSpoolers();
    manager.StartFadeTimer();
    EXPECT_EQ(harness.statuses(1), QStringList { StatusText::BeingAdded });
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
    EXPECT_EQ(harness.statuses(1), QStringList { StatusText::BeingAdded });
    EXPECT_TRUE(QFile::exists(path));

    writer.release();
    manager.StartFadeTimer();
    EXPECT_EQ(harness.statuses(1), QStringList { StatusText::Printed });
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
        EXPECT_EQ(h.statuses(2), QStringList { StatusText::Failed });
        EXPECT_EQ(failures.value(0), QString::fromUtf8(c.message));
        EXPECT_TRUE(failures.value(0).endsWith(h.settings.slot(2)->statusList().value(0).note));
        // The next cycle comes before the file's retry; the refresh button does not wait.
        h.manager.StartFadeTimer();
        EXPECT_EQ(failures.size(), 1);
        h.manager.retryNow();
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
    manager.SetRunning(true);
    ASSERT_TRUE(manager.IsRunning());
    EXPECT_TRUE(manager.watchedFolders().isEmpty());

    const QString path = folder.write(QStringLiteral("SP0001.TXT"), "found by polling");
    // The settle tick after the first cycle, the polling wait, then the cycle that prints.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(path); }, 3 * SpoolManager::SettleMs));
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, "found by polling");
}
