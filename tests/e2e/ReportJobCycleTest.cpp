/*
 * Runs whole manager cycles on slot 2 against the private print server to check how report jobs
 * are routed. Each test writes the example spool file into the slot folder, runs one cycle with
 * ProcessSpoolers, then checks the slot's file statuses and the jobs the server received. When
 * factuur.qrl is in the program folder the job becomes a PDF. A missing layout, a job with no
 * report end, or report definitions switched off send the bytes unchanged. Other tests cover a PDF
 * slot, a designer session that holds jobs back, and image read rights when running as root.
 */
#include "core/FileState.h"
#include "core/OutputNotes.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportJobs.h"
#include "support/JobValues.h"
#include "support/ManagerHarness.h"
#include "support/PdfText.h"
#include "support/PrintServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::reportjobs;

namespace {

// Slot 2 prints RAW on the private server's paper printer and tries report jobs first while
// "Gebruik van rapportdefinitie" is on; layouts lie in their own folder, as beside the program.
class ReportJobCycle : public PrintServerTest
{
protected:
    // Members are built before this body runs, so jobs already holds the harness ports and the
    // program folder when the manager gets it as its report job printer.
    ReportJobCycle()
    {
        harness.useSlot(2, folder.path(), QString::fromLatin1(PrintServer::PaperPrinter), OutputMode::Raw);
        harness.settings.SetUseReport(true);
        harness.manager.setReportJobPrinter(makeReportJobPrinter(jobs));
    }

    // Every test uses the same name, so a PDF slot's output is always SPFACT01.PDF.
    QString dropJob() { return folder.write(QStringLiteral("SPFACT01.TXT"), job); }
    // The program folder is the third argument of jobs; tests that skip this call take the missing
    // layout path.
    void installLayout()
    {
        programFolder.write(QStringLiteral("factuur.qrl"), ExampleFile(QStringLiteral("factuur.qrl")));
    }

    ManagerHarness harness;
    TempDir folder;
    TempDir programFolder;
    ReportJobs jobs { harness.ports(), harness.dir.path(), programFolder.path() };
    const QByteArray job = ExampleFile(QStringLiteral("SPFACT01.TXT"));
};

TEST_F(ReportJobCycle, TheExampleJobPrintsThroughItsLayoutAndLeavesTheFolder)
{
    installLayout();
    dropJob();
    harness.manager.ProcessSpoolers();
    EXPECT_EQ(harness.statuses(2), QList<FileState> { FileState::Printed });
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, "Quillmar manager spooler 2");
    EXPECT_EQ(received[0].attributes.at("document-format-supplied"), "application/pdf");
    // Page texts are joined, and both sides are whitespace-simplified, so line breaks in the PDF
    // text do not prevent a match.
    const QString text = PdfPageTexts(received[0].data).join(u' ').simplified();
    for (const QString& value : JobValues(job))
        EXPECT_TRUE(text.contains(value.simplified())) << value.toStdString();
}

TEST_F(ReportJobCycle, AMissingLayoutSendsTheFileThroughTheSlotsOwnMode)
{
    dropJob();
    harness.manager.ProcessSpoolers();
    EXPECT_EQ(harness.statuses(2), QList<FileState> { FileState::Printed });
    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    // Without the layout, the slot's Raw mode applies: a cups-raw job holding the spool bytes
    // unchanged.
    EXPECT_EQ(received[0].attributes.at("document-format-supplied"), "application/vnd.cups-raw");
    EXPECT_EQ(received[0].data, job);
}

// A job that never ends a report block makes no report: its text prints the slot's way
// instead of the file being deleted unprinted.
TEST_F(ReportJobCycle, AJobWithoutReportEndPrintsTheSlotsWay)
{
    installLayout();
    // Cuts the job just before its {EINDERAPPORT} marker, so the report block opens but never
    // closes; the server must get exactly this truncated file.
    const QByteArray open = job.left(job.indexOf("{EINDERAPPORT}"));
    folder.write(QStringLiteral("SPOPEN.TXT"), open);
    harness.manager.ProcessSpoolers();
    EXPECT_EQ(harness.statuses(2), QList<FileState> { FileState::Printed });
    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, open);
}

TEST_F(ReportJobCycle, WithReportDefinitionsOffTheJobIsPlainText)
{
    installLayout();
    harness.settings.SetUseReport(false);
    dropJob();
    harness.manager.ProcessSpoolers();
    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, job);
}

TEST_F(ReportJobCycle, WhileTheDesignerIsOpenReportJobsWaitForALaterCycle)
{
    installLayout();
    const QString designed = programFolder.write(QStringLiteral("ontwerp.txt"), job);
    // The step runs while the designer session is open; both cycles inside it find the job and
    // must leave it in the folder, marked Failed.
    jobs.setDesignStep([&](DesignSession&) {
        // Cycles that run while the designer is open find the job and leave it where it is.
        dropJob();
        harness.manager.ProcessSpoolers();
        harness.manager.ProcessSpoolers();
        EXPECT_EQ(harness.statuses(2), QList<FileState> { FileState::Failed });
    });
    // With the designer flag true, RunReportJob opens the session that runs the step above; once
    // it returns, the dropped file is still there and nothing reached the server.
    EXPECT_TRUE(jobs.RunReportJob(JobRequest {}, designed, true));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("SPFACT01.TXT"))));
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::PaperPrinter).empty());

    // Without waiting for the job's retry (the refresh button).
    harness.manager.retryNow();
    // retryNow starts a cycle at once and waitForCycle blocks until it ends, so the held job now
    // prints through its layout.
    harness.manager.waitForCycle();
    EXPECT_EQ(harness.statuses(2), QList<FileState> { FileState::Printed });
    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].attributes.at("document-format-supplied"), "application/pdf");
}

} // namespace

TEST_F(ReportJobCycle, InAPdfSlotTheReportBecomesAPdfFile)
{
    TempDir pdfFolder;
    // In Pdf mode the report is written into the slot's PDF folder, named after the spool file,
    // and no job reaches the server.
    harness.settings.slot(2)->setOutputMode(OutputMode::Pdf);
    harness.settings.slot(2)->setPdfFolder(pdfFolder.path());
    installLayout();
    dropJob();
    harness.manager.ProcessSpoolers();

    EXPECT_EQ(harness.statuses(2), QList<FileState> { FileState::Printed });
    const QString text = PdfPageTexts(pdfFolder.read(QStringLiteral("SPFACT01.PDF"))).join(u' ').simplified();
    for (const QString& value : JobValues(job))
        EXPECT_TRUE(text.contains(value.simplified())) << value.toStdString();
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::PaperPrinter).empty());
}

// Running as root for a job of another user, a layout's image is embedded only when that user
// could read it: a file only root may read never ends up in the job's output.
TEST_F(ReportJobCycle, ImagesTheJobsOwnerMayNotReadStayOut)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody";
    TempDir pdfFolder;
    TempDir images;
    // The images and program folders are 0755 so the user nobody can enter them, and the slot
    // folder is 0777.
    chmod(QFile::encodeName(images.path()).constData(), 0755);
    chmod(QFile::encodeName(folder.path()).constData(), 0777);
    chmod(QFile::encodeName(programFolder.path()).constData(), 0755);
    harness.settings.slot(2)->setOutputMode(OutputMode::Pdf);
    harness.settings.slot(2)->setPdfFolder(pdfFolder.path());

    QStringList notes;
    setOutputNoteSink([&](const QString& note) { notes.append(note); });
    // 0644 lets nobody read the logo and 0600 leaves it to root; arg writes the mode in decimal,
    // giving logo420.png and logo384.png.
    for (const mode_t mode : { 0644, 0600 }) {
        SCOPED_TRACE(mode);
        const QString image = images.file(QStringLiteral("logo%1.png").arg(mode));
        QImage logo(40, 40, QImage::Format_RGB32);
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(image));
        chmod(QFile::encodeName(image).constData(), mode);
        ReportLayout layout = ParseLayout(ExampleFile(QStringLiteral("factuur.qrl")));
        LayoutItem item;
        item.kind = ItemKind::Image;
        item.rect = QRectF(0, 0, 20, 20);
        item.image = image;
        layout.band(BandKind::Title).items.push_back(item);
        // The image sits at 0,0 and is 20 high, so the title band is raised to at least 25.
        layout.band(BandKind::Title).height = std::max(layout.band(BandKind::Title).height, 25.0);
        SaveLayoutFile(layout, programFolder.file(QStringLiteral("factuur.qrl")));
        const QString spool = dropJob();
        // Making nobody the owner of the spool file makes nobody the job's owner, whose read
        // rights decide whether the image is used.
        ASSERT_EQ(chown(QFile::encodeName(spool).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        harness.manager.ProcessSpoolers();

        const QString pdf = pdfFolder.file(QStringLiteral("SPFACT01.PDF"));
        QProcess list;
        list.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
        ASSERT_TRUE(list.waitForFinished());
        // pdfimages -list prints two header lines and one line per image; after trimming, N images
        // give N+1 newlines, so subtracting one yields N.
        const int embedded = static_cast<int>(list.readAllStandardOutput().trimmed().count('\n')) - 1;
        EXPECT_EQ(embedded, mode == 0644 ? 1 : 0);
        QFile::remove(pdf);
    }
    // Cleared before notes leaves scope, because the sink captured it by reference.
    setOutputNoteSink({});
    EXPECT_EQ(notes,
        QStringList { "SPFACT01.TXT: " + images.file(QStringLiteral("logo384.png"))
            + ": de eigenaar van de opdracht mag dit bestand niet lezen; niet gebruikt" });
}
