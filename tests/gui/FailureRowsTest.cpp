/*
 * Runs print failures end to end against a private print server through the shell window: a slot
 * aimed at a refusing queue or a missing PDF folder, and a server that goes away and comes back.
 * Each test clicks the refresh button to run one manager cycle, then reads the status row, the
 * tray state, the notices and the history file. It checks that the spool file stays until the
 * cause is mended and then prints once. The last tests act on a failed row through its context
 * menu and through the history window.
 */
#include "ShellFixture.h"
#include "core/StateWords.h"
#include "engine/FileArchive.h"
#include "platform/cups/CupsPrintSpooler.h"
#include "support/PrintServer.h"
#include "ui/HistoryDialog.h"
#include "ui/Pictures.h"
#include "ui/StatusList.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::engine;
using namespace quillmar::ui;

namespace {

// A print server that can be swapped while the program runs: a stopped server that comes back.
class SwappableSpooler : public PrintSpooler
{
public:
    // Starts on the given server address; every call goes to whichever spooler is current when it
    // is made.
    explicit SwappableSpooler(std::string address)
        : m_current(std::make_unique<CupsPrintSpooler>(std::move(address)))
    { }
    // Replacing the pointer destroys the previous CupsPrintSpooler.
    void use(std::string address) { m_current = std::make_unique<CupsPrintSpooler>(std::move(address)); }

    bool reachable() override { return m_current->reachable(); }
    std::vector<std::string> printerNames() override { return m_current->printerNames(); }
    std::vector<Paper> papers(const std::string& p) override { return m_current->papers(p); }
    std::vector<PaperSource> paperSources(const std::string& p) override
    {
        return m_current->paperSources(p);
    }
    std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& name, const JobOptions& o) override
    {
        return m_current->startJob(printer, name, o);
    }

private:
    // Set in the constructor and replaced only by use, so it is not null.
    std::unique_ptr<PrintSpooler> m_current;
};

// Slot 1 on a spool folder with one file, the window made but the manager stopped; the
// refresh button runs the cycles, as a user would.
class FailureRowFixture : public ShellFixture
{
protected:
    using ShellFixture::ShellFixture;

    // GTEST_SKIP here leaves only this helper, so each caller checks IsSkipped and returns itself.
    // The mark is taken before any file exists so that later job counts cover only this test's
    // jobs.
    void setUpSlot(const QByteArray& slotSettings, const QByteArray& general = {})
    {
        if (!PrintServer::available())
            GTEST_SKIP() << "no private print server (run under scripts/test)";
        mark = server.mark();
        QDir(dir.path()).mkdir(QStringLiteral("spool"));
        dir.write(QStringLiteral("spool/SP0001.TXT"), "regel 1\r\n");
        // The general text goes straight after the [Algemeen] header, so keys such as ArchiefDagen
        // land in that section rather than the slot's.
        writeSettings("[Algemeen]\n" + general + "[Spooler1]\nActief=1\nDirectory="
            + dir.file(QStringLiteral("spool")).toUtf8() + "\n" + slotSettings);
        formCreate();
    }
    StatusList* list() { return widget<StatusList>(QStringLiteral("dxTreeList1")); }
    // Finds the top-level row whose first column holds the file name; returns null when no such
    // row is shown.
    QTreeWidgetItem* row(const QString& file = QStringLiteral("SP0001.TXT"))
    {
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (list()->topLevelItem(i)->text(0) == file)
                return list()->topLevelItem(i);
        }
        return nullptr;
    }
    // Gives a placeholder instead of dereferencing null when the row is missing, so a failed
    // expectation still prints something readable.
    QString rowText(int column) { return row() ? row()->text(column) : QStringLiteral("(no row)"); }
    // Clicks the refresh button and waits for the cycle it started.
    void refresh()
    {
        widget<QToolButton>(QStringLiteral("SpeedButton1"))->click();
        manager.waitForCycle();
    }
    // The shell publishes its tray state as a dynamic property, compared below against
    // Pictures::TrayState values.
    int trayState() const { return shell->trayIcon()->property("trayState").toInt(); }
    // True only while the file is still in the spool folder with its original content.
    bool spoolFileStays() const { return dir.read(QStringLiteral("spool/SP0001.TXT")) == "regel 1\r\n"; }
    // The history as a restarted program reads it, newest first.
    QList<JobOutcome> historyFile() const { return JobHistory(history.path()).load(); }

    PrintServer server;
    PrintServer::Mark mark;
};

struct FailureKind
{
    const char* what;
    QByteArray slotSettings; // "%DIR%" stands for the test's folder
    QString reason; // "%DIR%" likewise
    // Applied after the failure has been seen twice; each value removes the cause of one kind of
    // failure.
    enum class Mend { UsePrinterThatAccepts, MakePdfFolder } mend;
};

class FailureRows : public FailureRowFixture, public testing::WithParamInterface<FailureKind>
{
protected:
    // Replaces every %DIR% with the test's folder path.
    QString withDir(QString text) const { return text.replace(QStringLiteral("%DIR%"), dir.path()); }
    void mend(FailureKind::Mend how)
    {
        switch (how) {
        case FailureKind::Mend::UsePrinterThatAccepts:
            // Points slot 1 at the queue that accepts raw jobs.
            settings.slot(1)->setPrinter(QString::fromLatin1(PrintServer::RawPrinter));
            break;
        case FailureKind::Mend::MakePdfFolder:
            // Creates the folder that the slot's DirectoryPDF names.
            QDir(dir.path()).mkdir(QStringLiteral("pdf"));
            break;
        }
    }
};

TEST_P(FailureRows, TheRowAndTheHistoryGiveTheReasonAndTheFilePrintsOnceWhenMended)
{
    const FailureKind& kind = GetParam();
    setUpSlot(withDir(QString::fromUtf8(kind.slotSettings)).toUtf8());
    if (IsSkipped())
        return;
    const QString reason = withDir(kind.reason);

    refresh();
    // The failure reaches the row asynchronously, so it is polled for rather than read once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowText(1) == StateWords(FileState::Failed); }))
        << rowText(1).toStdString();
    EXPECT_EQ(rowText(2), reason);
    EXPECT_TRUE(row()->toolTip(1).contains(reason));
    EXPECT_TRUE(spoolFileStays());
    // Asserted first because first on an empty list must not be called.
    ASSERT_FALSE(historyFile().isEmpty());
    EXPECT_EQ(historyFile().first().result, JobOutcome::Result::Failed);
    EXPECT_EQ(historyFile().first().reason, reason);
    EXPECT_EQ(trayState(), static_cast<int>(Pictures::TrayState::Failing));

    // Trying again (the refresh button does not wait) fails again: no second notice, and the
    // file's one history entry counts the attempts.
    refresh();
    ASSERT_EQ(historyFile().size(), 1);
    EXPECT_EQ(historyFile().first().attempts, 2);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.value(0).contains(reason));

    // Once mended, the same file prints: it leaves the spool folder, the newest history entry
    // turns to Printed, a second notice follows, and with the manager stopped the tray goes back
    // to Stopped.
    mend(kind.mend);
    refresh();
    EXPECT_EQ(rowText(1), StateWords(FileState::Printed));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("spool/SP0001.TXT"))));
    EXPECT_EQ(historyFile().first().result, JobOutcome::Result::Printed);
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(trayState(), static_cast<int>(Pictures::TrayState::Stopped));
    // A further cycle with nothing left to print must leave exactly two history entries.
    refresh();
    EXPECT_EQ(historyFile().size(), 2);
}

// Each kind names its test instance; in the PDF case both the folder setting and the reason carry
// %DIR%.
INSTANTIATE_TEST_SUITE_P(Kinds, FailureRows,
    testing::Values(FailureKind { "RefusingQueue", "Printer=quillmar-reject\nRAW=1\n",
                        QStringLiteral("printer weigert opdrachten (quillmar-reject)"),
                        FailureKind::Mend::UsePrinterThatAccepts },
        FailureKind { "PdfFolderMissing", "Printer=quillmar-ppd\nRAW=0\nPDF=1\nDirectoryPDF=%DIR%/pdf\n",
            QStringLiteral("map %DIR%/pdf bestaat niet"), FailureKind::Mend::MakePdfFolder }),
    [](const testing::TestParamInfo<FailureKind>& param) { return std::string(param.param.what); });

// The print server stopped: the reason shows, and the file goes as soon as the server is back,
// without waiting for its retry.
class StoppedServer : public FailureRowFixture
{
protected:
    // Hands the fixture a swappable spooler on the live server, so the test can take the server
    // away after the program has loaded its printers.
    StoppedServer()
        : FailureRowFixture(std::make_unique<SwappableSpooler>(liveServer()))
    { }
    // The live server is whatever CUPS_SERVER names in the test environment.
    static std::string liveServer() { return qEnvironmentVariable("CUPS_SERVER").toStdString(); }
    // The cast holds because the constructor installed a SwappableSpooler as the services'
    // spooler.
    SwappableSpooler& spooler() { return static_cast<SwappableSpooler&>(*services.spooler); }
};

TEST_F(StoppedServer, TheRowSaysSoAndTheFilePrintsOnceWhenTheServerIsBack)
{
    setUpSlot("Printer=quillmar-raw\nRAW=1\n");
    if (IsSkipped())
        return;
    // A fake clock held at zero, so the manager's elapsed time moves only when the test moves it.
    qint64 now = 0;
    manager.setClock([&] { return now; });
    // Stopped after the program came up with its printers.
    spooler().use("/nonexistent/cups.sock");

    // With the socket path unreachable, the cycle fails with the server-unreachable reason and the
    // file stays.
    refresh();
    EXPECT_EQ(rowText(1), StateWords(FileState::Failed));
    EXPECT_EQ(rowText(2), QStringLiteral("printserver niet bereikbaar"));
    EXPECT_EQ(historyFile().value(0).reason, QStringLiteral("printserver niet bereikbaar"));
    EXPECT_TRUE(spoolFileStays());

    // Within the file's wait, the server comes back: the next cycle sends it.
    spooler().use(liveServer());
    // With the server back and time moved to 1000, StartFadeTimer is expected to run the cycle
    // that sends the file.
    now = 1000;
    manager.StartFadeTimer();
    EXPECT_EQ(rowText(1), StateWords(FileState::Printed));
    // Waiting for one job, then for the server to go idle, and counting again catches a second
    // copy that arrives late.
    EXPECT_EQ(server.waitForJobs(mark, PrintServer::RawPrinter, 1).size(), 1u);
    server.waitUntilIdle(mark);
    EXPECT_EQ(server.jobsSince(mark, PrintServer::RawPrinter).size(), 1u);
    // value gives an empty string when there is no second notice, so the check fails instead of
    // crashing.
    EXPECT_TRUE(notices.value(1).contains(QStringLiteral("alsnog afgedrukt")));
}

TEST_F(FailureRowFixture, SkipFromTheFailingRowMovesTheFileAside)
{
    setUpSlot("Printer=quillmar-reject\nRAW=1\n");
    if (IsSkipped())
        return;
    refresh();
    ASSERT_EQ(rowText(1), StateWords(FileState::Failed));
    const QRect place = list()->visualItemRect(row());
    // The menu is owned here and freed when the test ends.
    const std::unique_ptr<QMenu> menu(list()->rowMenu(place.center()));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // Retry, skip and preview, in that order; index 1 is skip.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Opnieuw afdrukken"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Overslaan"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Voorbeeld"));
    actions[1]->trigger();
    // The skipped file keeps its content in the skipped subfolder of the spool folder.
    EXPECT_EQ(
        dir.read(QStringLiteral("spool/") + FileArchive::SkippedFolderName + QStringLiteral("/SP0001.TXT")),
        "regel 1\r\n");
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("spool/SP0001.TXT"))));
    EXPECT_EQ(historyFile().value(0).result, JobOutcome::Result::Skipped);
    EXPECT_EQ(trayState(), static_cast<int>(Pictures::TrayState::Stopped));
}

TEST_F(FailureRowFixture, TheHistoryWindowSkipsOnlyAFileThatFailsNow)
{
    setUpSlot("Printer=quillmar-reject\nRAW=1\n");
    if (IsSkipped())
        return;
    refresh();
    // The newest entry is at the top, so row 0 is this file's failure.
    HistoryDialog* dialog = shell->showHistory();
    ASSERT_NE(dialog, nullptr);
    dialog->list()->setCurrentItem(dialog->list()->topLevelItem(0));
    ASSERT_TRUE(dialog->skipButton()->isEnabled());
    dialog->skipButton()->click();
    EXPECT_TRUE(QFile::exists(
        dir.file(QStringLiteral("spool/") + FileArchive::SkippedFolderName + QStringLiteral("/SP0001.TXT"))));

    // The old entry names a file that no longer fails: a new job of that name stays put.
    dir.write(QStringLiteral("spool/SP0001.TXT"), "new job");
    // The skip adds a second row, at the top.
    ASSERT_EQ(dialog->list()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog->outcome(0).result, JobOutcome::Result::Skipped);
    dialog->list()->setCurrentItem(dialog->list()->topLevelItem(1));
    // The older entry's file exists again but does not fail now, so skipping it must stay
    // disabled.
    EXPECT_FALSE(dialog->skipButton()->isEnabled());
}

TEST_F(FailureRowFixture, TheHistoryWindowPrintsAKeptCopyAgainAndOpensPdfs)
{
    setUpSlot("Printer=quillmar-raw\nRAW=1\n", "ArchiefDagen=2\n");
    if (IsSkipped())
        return;
    // A PDF outcome from another slot, a minute old, with a real file behind it so Open can act on
    // it.
    JobOutcome pdf;
    pdf.time = QDateTime::currentDateTime().addSecs(-60);
    pdf.slot = 3;
    pdf.file = QStringLiteral("SP0007.TXT");
    pdf.target = dir.write(QStringLiteral("SP0007.PDF"), "%PDF-1.4");
    ASSERT_TRUE(history.append(pdf));
    refresh();
    ASSERT_EQ(rowText(1), StateWords(FileState::Printed));
    // The row stays to be seen after the file has gone.
    refresh();
    EXPECT_EQ(rowText(1), StateWords(FileState::Printed));

    HistoryDialog* dialog = shell->showHistory();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->list()->topLevelItemCount(), 2);
    // Newest first: the file printed now, then the older PDF entry.
    EXPECT_EQ(dialog->list()->topLevelItem(0)->text(2), QStringLiteral("SP0001.TXT"));
    EXPECT_EQ(dialog->list()->topLevelItem(1)->text(2), QStringLiteral("SP0007.TXT"));

    QStringList opened;
    // Open requests go to this hook rather than to a desktop handler, so the test sees the path.
    shell->onOpenFile([&](const QString& path) { opened.append(path); });
    dialog->list()->setCurrentItem(dialog->list()->topLevelItem(1));
    // A PDF entry can be opened but not reprinted.
    EXPECT_FALSE(dialog->reprintButton()->isEnabled());
    ASSERT_TRUE(dialog->openButton()->isEnabled());
    dialog->openButton()->click();
    EXPECT_EQ(opened, QStringList { pdf.target });

    dialog->list()->setCurrentItem(dialog->list()->topLevelItem(0));
    ASSERT_TRUE(dialog->reprintButton()->isEnabled());
    dialog->reprintButton()->click();
    // Reprint puts the file back into the spool folder with its original content, and the next
    // cycle sends it again.
    EXPECT_EQ(dir.read(QStringLiteral("spool/SP0001.TXT")), "regel 1\r\n");
    refresh();
    EXPECT_EQ(server.waitForJobs(mark, PrintServer::RawPrinter, 2).size(), 2u);
    // The new outcome shows at the top at once.
    EXPECT_EQ(dialog->list()->topLevelItemCount(), 3);
    // With polling started the tray shows Running.
    startPolling();
    EXPECT_EQ(trayState(), static_cast<int>(Pictures::TrayState::Running));
}

} // namespace
