/*
 * Calls PrintReportJob directly, without the manager, on the example invoice and its layout, and
 * checks what the private server receives. exampleJob saves a copy of the factuur.qrl layout,
 * optionally naming its own printer, and writes the spool file beside it in the test folder. That
 * folder serves as both folders of jobs. The tests vary the layout's paper and orientation and the
 * slot's printer. They also cover a block whose layout is absent and queues that refuse jobs or
 * take only raw data.
 */
#include "core/OutputNotes.h"
#include "platform/PrintSpooler.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportJobs.h"
#include "support/JobValues.h"
#include "support/PdfText.h"
#include "support/PrintServer.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace quillmar::platform;
using namespace quillmar::reportjobs;

namespace {

class ReportJobPrint : public PrintServerTest
{
protected:
    // The example job and its layout (with the given printer of its own) in the test's folder.
    QString exampleJob(const QString& layoutPrinter = {})
    {
        ReportLayout layout = ParseLayout(ExampleFile(QStringLiteral("factuur.qrl")));
        layout.page.printer = layoutPrinter;
        SaveLayoutFile(layout, t.dir.file(QStringLiteral("factuur.qrl")));
        return t.dir.write(QStringLiteral("SPFACT01.TXT"), ExampleFile(QStringLiteral("SPFACT01.TXT")));
    }

    TestServices t;
    // Declared after t, so t is built first and its ports and folder exist when jobs is
    // constructed.
    ReportJobs jobs { t.ports(), t.dir.path(), t.dir.path() };
};

TEST_F(ReportJobPrint, ExampleInvoiceArrivesAsOnePdfWithEveryValue)
{
    EXPECT_TRUE(jobs.PrintReportJob(t.job(2, PrintServer::PaperPrinter), exampleJob()));

    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, "Quillmar manager spooler 2");
    EXPECT_EQ(received[0].attributes.at("document-format-supplied"), "application/pdf");
    EXPECT_EQ(received[0].driverOptions.at("PageSize"), "A4");
    EXPECT_EQ(PdfInfo(received[0].data, QStringLiteral("Pages")), QStringLiteral("1"));
    const QString text = PdfPageTexts(received[0].data).join(u' ').simplified();
    for (const QString& value : JobValues(ExampleFile(QStringLiteral("SPFACT01.TXT"))))
        EXPECT_TRUE(text.contains(value.simplified())) << value.toStdString();
    EXPECT_EQ(t.messages.shown, QStringList());
}

TEST_F(ReportJobPrint, LandscapeLayoutOnLetterPaperOfThePrinter)
{
    exampleJob();
    ReportLayout layout = ParseLayout(ExampleFile(QStringLiteral("factuur.qrl")));
    layout.page.paper = QStringLiteral("Letter");
    // Letter is 215.9 by 279.4 mm, or 612 by 792 points; landscape swaps these, so the PDF page
    // reads 792 x 612.
    layout.page.size = QSizeF(215.9, 279.4);
    layout.page.landscape = true;
    SaveLayoutFile(layout, t.dir.file(QStringLiteral("factuur.qrl")));
    EXPECT_TRUE(
        jobs.PrintReportJob(t.job(1, PrintServer::PaperPrinter), t.dir.file(QStringLiteral("SPFACT01.TXT"))));

    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].driverOptions.at("PageSize"), "Letter");
    // In IPP, orientation-requested 4 means landscape.
    EXPECT_EQ(received[0].driverOptions.at("orientation-requested"), "4");
    EXPECT_TRUE(
        PdfInfo(received[0].data, QStringLiteral("Page size")).startsWith(QStringLiteral("792 x 612")));
}

// A layout on a paper the printer lacks goes, page as laid out, to the printer's default paper
// (the server fits it on), and the job's notes say so.
TEST_F(ReportJobPrint, ALayoutPaperThePrinterLacksIsNamedInTheNotes)
{
    exampleJob();
    ReportLayout layout = ParseLayout(ExampleFile(QStringLiteral("factuur.qrl")));
    layout.page.paper = QStringLiteral("A3");
    // A3 at 297 by 420 mm is about 842 by 1191 points. The printer offers no A3, so no PageSize
    // option is sent and the page keeps its laid-out size.
    layout.page.size = QSizeF(297, 420);
    SaveLayoutFile(layout, t.dir.file(QStringLiteral("factuur.qrl")));
    QStringList notes;
    // The sink captures notes by reference and is cleared right after the call, before notes
    // leaves scope.
    quillmar::core::setOutputNoteSink([&](const QString& note) { notes.append(note); });
    const bool printed = jobs.PrintReportJob(
        t.job(2, PrintServer::PaperPrinter), t.dir.file(QStringLiteral("SPFACT01.TXT")));
    quillmar::core::setOutputNoteSink({});
    EXPECT_TRUE(printed);

    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].driverOptions.count("PageSize"), 0u);
    EXPECT_TRUE(
        PdfInfo(received[0].data, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 1191")));
    EXPECT_EQ(notes,
        QStringList(
            QStringLiteral("Quillmar manager spooler 2: printer quillmar-ppd biedt geen papier \"A3\"; "
                           "afgedrukt op het standaardpapier van de printer")));
}

TEST_F(ReportJobPrint, AnUnknownSlotPrinterLeavesTheLayoutsOwn)
{
    // Slot 4 names a printer the server lacks, so the layout's own printer gets the job, which is
    // still named after slot 4.
    EXPECT_TRUE(jobs.PrintReportJob(
        t.job(4, QStringLiteral("no such printer")), exampleJob(PrintServer::PaperPrinter)));
    const auto received = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, "Quillmar manager spooler 4");
    EXPECT_EQ(jobs.printer(), QString::fromLatin1(PrintServer::PaperPrinter));
}

// The slot's printer has gone and the layout names none: the report goes to the default
// destination (the user's own default here, as the server's default is a raw queue).
TEST_F(ReportJobPrint, AGoneSlotPrinterLeavesTheDefaultDestination)
{
    // LPDEST sets the user's default destination; it is unset straight after so it cannot reach
    // later tests.
    qputenv("LPDEST", PrintServer::PaperPrinter);
    const bool printed = jobs.PrintReportJob(t.job(3, QStringLiteral("gone")), exampleJob());
    qunsetenv("LPDEST");
    EXPECT_TRUE(printed);
    EXPECT_EQ(jobs.printer(), QString::fromLatin1(PrintServer::PaperPrinter));
    EXPECT_EQ(server.waitForJobs(mark, PrintServer::PaperPrinter, 1).size(), 1u);
}

TEST_F(ReportJobPrint, EachBlockIsAJobUntilALayoutIsMissing)
{
    // Four copies of the example, with their 0x1A bytes removed, make one file of four report
    // blocks. The third copy points at ontbreekt.qrl, which is never written.
    const QByteArray job = ExampleFile(QStringLiteral("SPFACT01.TXT")).replace('\x1a', "");
    QByteArray missing = job;
    missing.replace("factuur.qrl", "ontbreekt.qrl");
    exampleJob();
    const QString path = t.dir.write(QStringLiteral("SP3BLOCK.TXT"), job + job + missing + job);

    // The two reports before the missing layout print; then the whole file is the slot's.
    EXPECT_FALSE(jobs.PrintReportJob(t.job(1, PrintServer::PaperPrinter), path));
    // false hands the whole file to the slot's own mode; only the two reports already sent reach
    // the server.
    server.waitUntilIdle(mark);
    EXPECT_EQ(server.jobsSince(mark, PrintServer::PaperPrinter).size(), 2u);
}

TEST_F(ReportJobPrint, ARefusedJobReachesTheCallerAfterTheCleanUp)
{
    EXPECT_THROW(jobs.PrintReportJob(t.job(1, PrintServer::RefusingPrinter), exampleJob()), PrintError);
    // A raw queue would hand the PDF's source to the printer: refused, with the reason.
    try {
        jobs.PrintReportJob(t.job(1, PrintServer::RawPrinter), exampleJob());
        ADD_FAILURE() << "a report for a raw queue was printed";
    } catch (const PrintError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("drukt geen PDF af"))) << e.what();
    }
    // After either failure, the master report is inactive and jobs is not busy.
    EXPECT_FALSE(jobs.master().active());
    EXPECT_FALSE(jobs.busy());
}

} // namespace
