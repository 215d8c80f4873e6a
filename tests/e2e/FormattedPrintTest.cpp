/*
 * End-to-end tests of formatted printing against a test print server. Each test sets slot 3's
 * paper, bin, orientation and font, writes a spool file and passes it to PrintFormatted. The test
 * then checks the job's driver options and, using poppler's tools, the PDF the printer received.
 * In PDF mode the file goes to the slot's folder and the printer gets nothing. A missing printer
 * throws PrintError.
 */
#include "core/Settings.h"
#include "output/FormattedPrinter.h"
#include "platform/PrintSpooler.h"
#include "support/PclInvoice.h"
#include "support/PdfTools.h"
#include "support/PrintServer.h"
#include "support/QtPrinters.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;

namespace {

// The base class supplies the server and mark that receivedJob and the tests use to find the jobs
// sent since the test began.
class FormattedPrint : public PrintServerTest
{
protected:
    // Slot 3 in "RTF" mode on the printer with papers, Courier New 11.
    void setSlot(const QString& paper, const QString& bin, const QString& orientation)
    {
        slot.setPrinter(PrintServer::PaperPrinter);
        slot.setPaper(paper);
        slot.setBin(bin);
        slot.setOrientation(orientation);
        slot.setFontName(QStringLiteral("Courier New"));
        slot.setFontSize(11);
    }

    // The one job the printer received, its document kept as a file for poppler's tools.
    ReceivedJob receivedJob(QString& pdf)
    {
        // EXPECT rather than ASSERT, so with no job the test goes on with an empty ReceivedJob and
        // leaves pdf unchanged.
        const auto jobs = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
        EXPECT_EQ(jobs.size(), 1u);
        if (jobs.empty())
            return {};
        pdf = t.dir.write(QStringLiteral("received.pdf"), jobs[0].data);
        return jobs[0];
    }

    TestServices t;
    // A reference into t's settings; t must stay declared above it, since members are initialized
    // in declaration order.
    SpoolerSlot& slot = *t.settings.slot(3);
};

std::string Option(const ReceivedJob& job, const std::string& name)
{
    // An absent option reads as "(none)", so a test can check that an option was left out the same
    // way it checks a value.
    const auto it = job.driverOptions.find(name);
    return it == job.driverOptions.end() ? "(none)" : it->second;
}

} // namespace

TEST_F(FormattedPrint, PagesReachThePrinterAsOneJobWithTheSlotsPaperSourceAndOrientation)
{
    // "Liggend" is expected to send orientation-requested 4, while "Staand" sends no orientation
    // at all.
    setSlot(QStringLiteral("Letter"), QStringLiteral("Tray 2"), QStringLiteral("Liggend"));
    const QString spool
        = t.dir.write(QStringLiteral("SP0003.TXT"), "Page \x1b(s3Bone\x1b(s0B\r\n\fPage two\r\n");
    EXPECT_TRUE(PrintFormatted(t.job(3, PrintServer::PaperPrinter, OutputMode::Rtf), spool, t.ports()));

    QString pdf;
    const ReceivedJob job = receivedJob(pdf);
    EXPECT_EQ(job.name, "Quillmar manager spooler 3");
    EXPECT_EQ(job.attributes.at("document-format-supplied"), "application/pdf");
    EXPECT_EQ(Option(job, "PageSize"), "Letter");
    EXPECT_EQ(Option(job, "InputSlot"), "Tray2");
    EXPECT_EQ(Option(job, "orientation-requested"), "4");

    EXPECT_EQ(PdfTools::infoValue(pdf, "Pages"), "2");
    // Letter is 612 x 792 points upright, so landscape reports 792 x 612.
    EXPECT_EQ(PdfTools::infoValue(pdf, "Page size"), QString("792 x 612 pts (letter)"));
    EXPECT_TRUE(PdfTools::text(pdf, 1, 1).contains("Page one"));
    EXPECT_TRUE(PdfTools::fonts(pdf).contains("+LiberationMono-Bold "));
    // The text starts at the printer's unprintable border: on Letter turned to landscape,
    // the left border is the portrait bottom one (36 points), the top the portrait left (20).
    const QRectF word = PdfTools::word(pdf, 1);
    EXPECT_NEAR(word.left(), 36, 0.5);
    EXPECT_NEAR(word.top(), 20, 2);
}

TEST_F(FormattedPrint, PortraitWithoutPaperSourceLeavesThePrintersDefaults)
{
    setSlot(QStringLiteral("A4"), QString(), QStringLiteral("Staand"));
    // An empty spool file must still give one page, not zero.
    const QString spool = t.dir.write(QStringLiteral("SP0004.TXT"), "");
    EXPECT_TRUE(PrintFormatted(t.job(3, PrintServer::PaperPrinter, OutputMode::Rtf), spool, t.ports()));

    QString pdf;
    const ReceivedJob job = receivedJob(pdf);
    EXPECT_EQ(Option(job, "PageSize"), "A4");
    EXPECT_EQ(Option(job, "InputSlot"), "(none)");
    EXPECT_EQ(Option(job, "orientation-requested"), "(none)");
    // No pages of text: one empty page.
    EXPECT_EQ(PdfTools::infoValue(pdf, "Pages"), "1");
}

TEST_F(FormattedPrint, APdfFileTakesItsMarginsFromTheSlotsPrinter)
{
    // A4, and no paper at all, which gives the printer's A4 too; its own size and borders
    // differ a little from the standard ones, so they show where they come from.
    for (const QString& paper : { QStringLiteral("A4"), QString() }) {
        setSlot(paper, QString(), QStringLiteral("Staand"));
        slot.setPdfFolder(t.dir.path());
        const QString spool = t.dir.write(QStringLiteral("SP0005.TXT"), "Margins\r\n");
        EXPECT_TRUE(PrintFormatted(t.job(3, PrintServer::PaperPrinter, OutputMode::Pdf), spool, t.ports()));

        // The PDF gets the spool file's name with a .PDF extension.
        const QString pdf = t.dir.file(QStringLiteral("SP0005.PDF"));
        EXPECT_NEAR(PdfTools::pageSize(pdf).width(), 594.99, 0.005) << paper.toStdString();
        EXPECT_NEAR(PdfTools::pageSize(pdf).height(), 842, 0.005);
        EXPECT_NEAR(PdfTools::word(pdf, 1).left(), 12, 0.5);
    }
    // The wait lets any late job arrive before jobsSince checks that none came.
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::PaperPrinter).empty()) << "nothing is printed";
}

TEST_F(FormattedPrint, APrinterThatIsGoneFailsTheJob)
{
    setSlot(QStringLiteral("A4"), QString(), QStringLiteral("Staand"));
    const QString spool = t.dir.write(QStringLiteral("SP0006.TXT"), "text\r\n");
    try {
        // The return value is not checked: only a throw counts, and falling through reaches
        // ADD_FAILURE.
        PrintFormatted(t.job(3, QStringLiteral("no-such-printer"), OutputMode::Rtf), spool, t.ports());
        ADD_FAILURE() << "no error";
    } catch (const PrintError& e) {
        EXPECT_STREQ(e.what(), PrintErrorText::PrinterGone);
    }
}

TEST_F(FormattedPrint, PositionedPclInvoiceReachesPaperAsItsPdfShowsItOnBothSides)
{
    setSlot(QStringLiteral("A4"), QString(), QStringLiteral("Staand"));
    const PclInvoice::Invoice invoice = PclInvoice::Make();
    // Both sides, bound on the long edge: passed to the job.
    const QString spool = t.dir.write(QStringLiteral("SP0004.PRN"), "\x1b&l1S" + invoice.bytes);
    EXPECT_TRUE(PrintFormatted(t.job(3, PrintServer::PaperPrinter, OutputMode::Rtf), spool, t.ports()));

    QString pdf;
    const ReceivedJob job = receivedJob(pdf);
    EXPECT_EQ(Option(job, "sides"), "two-sided-long-edge");
    EXPECT_EQ(PdfTools::infoValue(pdf, "Pages"), "1");
    for (const PclInvoice::Placed& placed : invoice.words) {
        const QRectF box = PdfTools::word(pdf, 1, placed.word);
        // The tolerance is 72 / 25.4 / 2 ≈ 1.42 points, half a millimetre on either side of each
        // placed word.
        EXPECT_NEAR(box.left(), placed.x, 72 / 25.4 / 2) << placed.word.toStdString();
    }
    // Ink above 0.01 shows the page is not blank even when every word sits where expected.
    EXPECT_GT(PdfTools::ink(pdf, 1), 0.01);
}
