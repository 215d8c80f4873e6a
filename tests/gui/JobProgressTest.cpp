#include "ShellFixture.h"
#include "core/StateWords.h"
#include "support/PrintServer.h"
#include "ui/StatusList.h"

#include <QDir>
#include <QToolButton>

using namespace quillmar::core;
using namespace quillmar::engine;
using namespace quillmar::ui;

namespace {

// A large job in slot 1 while the window shows: what its row and the tray's tooltip say
// while it goes out, and what its outcome says afterwards.
class JobProgressFixture : public ShellFixture
{
protected:
    struct Seen
    {
        QString row;
        QString tooltip;
    };

    // Runs one cycle on the file and gathers what the window showed at every report.
    QList<Seen> printWatched(const QByteArray& slotSettings, const QByteArray& job, bool makePdfFolder = true)
    {
        QDir(dir.path()).mkdir(QStringLiteral("spool"));
        if (makePdfFolder)
            QDir(dir.path()).mkdir(QStringLiteral("pdf"));
        dir.write(QStringLiteral("spool/SP0001.TXT"), job);
        writeSettings("[Spooler1]\nActief=1\nDirectory=" + dir.file(QStringLiteral("spool")).toUtf8()
            + "\nDirectoryPDF=" + dir.file(QStringLiteral("pdf")).toUtf8() + "\n" + slotSettings);
        formCreate();
        manager.setProgressInterval(0);
        auto* list = widget<StatusList>(QStringLiteral("dxTreeList1"));
        QList<Seen> seen;
        // Connected after the shell: it sees what the shell made of the report.
        QObject::connect(&manager, &SpoolManager::jobProgress, [&] {
            const QTreeWidgetItem* row = list->topLevelItem(0);
            seen.append({ row->text(1) + QStringLiteral(": ") + row->text(2), shell->trayIcon()->toolTip() });
        });
        widget<QToolButton>(QStringLiteral("SpeedButton1"))->click();
        manager.waitForCycle();
        return seen;
    }
};

TEST_F(JobProgressFixture, ARawJobShowsTheShareOfItsBytesSent)
{
    if (!PrintServer::available())
        GTEST_SKIP() << "no private print server (run under scripts/test)";
    const QList<Seen> seen = printWatched("Printer=quillmar-raw\nRAW=1\n", QByteArray(3 << 20, 'x'));
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.back().row, StateWords(FileState::Printing) + QStringLiteral(": 100 % van 3,0 MB"));
    EXPECT_TRUE(seen.back().tooltip.endsWith(QStringLiteral("\nSP0001.TXT (spooler 1): 100 % van 3,0 MB")))
        << seen.back().tooltip.toStdString();
    EXPECT_NE(seen.front().row, seen.back().row);
    // The job is over: the tooltip is the manager's alone again.
    EXPECT_FALSE(shell->trayIcon()->toolTip().contains(QStringLiteral("SP0001.TXT")));
}

TEST_F(JobProgressFixture, APdfJobCountsItsPagesAndItsOutcomeNamesThePdfWritten)
{
    QByteArray text;
    for (int page = 1; page <= 40; ++page)
        text += "pagina " + QByteArray::number(page) + "\r\n\f";
    // A PDF of the name is there already: the new one takes the next free name.
    QDir(dir.path()).mkdir(QStringLiteral("pdf"));
    dir.write(QStringLiteral("pdf/SP0001.PDF"), "an earlier PDF");
    QList<JobOutcome> outcomes;
    QObject::connect(&manager, &SpoolManager::jobFinished, [&](const JobOutcome& o) { outcomes.append(o); });
    const QList<Seen> seen = printWatched("Printer=\nRAW=0\nPDF=1\n", text);

    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.back().row.contains(QStringLiteral(" pagina's, "))) << seen.back().row.toStdString();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].result, JobOutcome::Result::Printed);
    EXPECT_EQ(outcomes[0].pages, 40);
    EXPECT_EQ(outcomes[0].target, dir.file(QStringLiteral("pdf/SP0001 (2).PDF")));
    EXPECT_TRUE(QFile::exists(outcomes[0].target));
    EXPECT_EQ(history.load().value(0).pages, 40);
}

// A PDF that failed (or was called off) was never written: its entry names the folder only.
TEST_F(JobProgressFixture, APdfThatWasNotWrittenIsNotNamed)
{
    QList<JobOutcome> outcomes;
    QObject::connect(&manager, &SpoolManager::jobFinished, [&](const JobOutcome& o) { outcomes.append(o); });
    printWatched("Printer=\nRAW=0\nPDF=1\n", "regel 1\r\n", false);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].result, JobOutcome::Result::Failed);
    EXPECT_EQ(outcomes[0].target, dir.file(QStringLiteral("pdf")));
    EXPECT_FALSE(outcomes[0].targetIsPdf());
}

} // namespace
