/*
 * End-to-end tests of CupsPrintSpooler against the print server that the PrintServerTest fixture
 * provides: they list printers, read papers and paper sources, and send jobs whose options must
 * reach the printer's driver. Every test works through the fixture's spooler, server and mark. A
 * job is written and finished, and then the server is asked for the jobs it received since the
 * mark. Cycle spoolers are checked to describe a printer once yet follow changes to it, and a job
 * dropped unfinished must end cancelled.
 */
#include "platform/cups/CupsPrintSpooler.h"

#include "support/PrintServer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace quillmar::platform;

namespace {

// All tests of the suite share this default-constructed spooler; the unreachable and by-address
// spoolers are built locally where a test needs them.
class CupsSpooler : public PrintServerTest
{
protected:
    CupsPrintSpooler spooler;
};

TEST_F(CupsSpooler, ListsThePrintersOfTheServer)
{
    const auto names = spooler.printerNames();
    for (const char* printer :
        { PrintServer::RawPrinter, PrintServer::PaperPrinter, PrintServer::RefusingPrinter })
        EXPECT_NE(std::find(names.begin(), names.end(), printer), names.end()) << printer;

    // A socket path that leads nowhere must give empty answers to every question, not an
    // exception, since any throw would fail the expectations below.
    CupsPrintSpooler unreachable("/nonexistent/cups.sock");
    EXPECT_TRUE(unreachable.printerNames().empty());
    EXPECT_TRUE(unreachable.papers(PrintServer::PaperPrinter).empty());
    EXPECT_TRUE(unreachable.paperSources(PrintServer::PaperPrinter).empty());
}

// A server named by its TCP address answers as the system's does, while the system's
// (here: the same server over its socket) is asked in between.
TEST_F(CupsSpooler, AServerByItsAddress)
{
    const QString address = PrintServer::tcpAddress();
    if (address.isEmpty())
        GTEST_SKIP() << "the private print server's TCP port is not known";
    CupsPrintSpooler byAddress(address.toStdString());
    const auto names = byAddress.printerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), PrintServer::RawPrinter), names.end());
    // The non-empty check gives the size comparisons meaning: two empty lists would also compare
    // equal.
    EXPECT_FALSE(spooler.papers(PrintServer::PaperPrinter).empty());
    EXPECT_EQ(
        byAddress.papers(PrintServer::PaperPrinter).size(), spooler.papers(PrintServer::PaperPrinter).size());
    EXPECT_EQ(byAddress.paperSources(PrintServer::PaperPrinter).size(),
        spooler.paperSources(PrintServer::PaperPrinter).size());
}

TEST_F(CupsSpooler, PapersWithReadableNamesSizesAndMarginsInPoints)
{
    struct Expected
    {
        const char* id;
        const char* name;
        double width, height, left, top, right, bottom;
    };
    // The virtual printer's description declares these sizes and printable areas.
    const Expected expected[] = {
        { "iso_a4_210x297mm", "A4", 595, 842, 12, 16, 15, 18 },
        { "na_letter_8.5x11in", "Letter", 612, 792, 20, 24, 18, 36 },
        { "iso_a5_148x210mm", "A5", 420, 595, 6, 6, 6, 9 },
    };
    const auto papers = spooler.papers(PrintServer::PaperPrinter);
    // Asserting the count first means a missing or extra paper fails here, before the lookups by
    // id, which don't depend on order.
    ASSERT_EQ(papers.size(), std::size(expected));
    for (const Expected& e : expected) {
        const auto it
            = std::find_if(papers.begin(), papers.end(), [&](const Paper& p) { return p.id == e.id; });
        ASSERT_NE(it, papers.end()) << e.id;
        EXPECT_EQ(it->name, e.name);
        constexpr double tolerance = 0.1; // the server keeps sizes in 1/100 mm
        EXPECT_NEAR(it->widthPt, e.width, tolerance) << e.id;
        EXPECT_NEAR(it->heightPt, e.height, tolerance) << e.id;
        EXPECT_NEAR(it->margins.left, e.left, tolerance) << e.id;
        EXPECT_NEAR(it->margins.top, e.top, tolerance) << e.id;
        EXPECT_NEAR(it->margins.right, e.right, tolerance) << e.id;
        EXPECT_NEAR(it->margins.bottom, e.bottom, tolerance) << e.id;
    }
    // The raw printer declares no papers, and an unknown printer name yields an empty list as
    // well.
    EXPECT_TRUE(spooler.papers(PrintServer::RawPrinter).empty());
    EXPECT_TRUE(spooler.papers("no-such-printer").empty());
}

TEST_F(CupsSpooler, PaperSourcesWithReadableNames)
{
    const auto sources = spooler.paperSources(PrintServer::PaperPrinter);
    // Sources are checked by index, so the order the printer declares them in is part of the
    // contract; only the manual source's id is checked.
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].id, "tray-1");
    EXPECT_EQ(sources[0].name, "Tray 1");
    EXPECT_EQ(sources[1].id, "tray-2");
    EXPECT_EQ(sources[1].name, "Tray 2");
    EXPECT_EQ(sources[2].id, "manual");
    EXPECT_TRUE(spooler.paperSources(PrintServer::RawPrinter).empty());
    EXPECT_TRUE(spooler.paperSources("no-such-printer").empty());
}

// The writer and painter live in their own scope so the PDF is complete in the buffer, ended by
// the painter's destruction, before its bytes are read.
QByteArray onePagePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("Quillmar"));
    }
    return buffer.data();
}

struct PdfCase
{
    const char* name;
    const char* what;
    JobOptions options;
    // What the printer's driver receives; nullptr: the option is not set.
    const char* pageSize;
    const char* inputSlot;
    const char* orientation;
};

class CupsSpoolerPdf : public CupsSpooler, public testing::WithParamInterface<PdfCase>
{
};

// Aggregate order of JobOptions: document format, paper id, paper source id, landscape flag.
JobOptions pdfOptions(std::string paper, std::string source, bool landscape)
{
    return JobOptions { "application/pdf", std::move(paper), std::move(source), landscape };
}

TEST_P(CupsSpoolerPdf, ReachesTheDriverWithPaperSourceAndOrientation)
{
    const PdfCase& c = GetParam();
    const QByteArray pdf = onePagePdf();
    {
        auto job = spooler.startJob(PrintServer::PaperPrinter, "Quillmar manager spooler 2", c.options);
        job->write(pdf.constData(), static_cast<std::size_t>(pdf.size()));
        job->finish();
    }
    const auto jobs = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, pdf) << c.what;
    EXPECT_EQ(jobs[0].name, "Quillmar manager spooler 2");
    const auto& options = jobs[0].driverOptions;
    // An expected null means the option must be absent; a missing option is shown as "(none)" so
    // the failure message names what was sent.
    const auto check = [&](const char* name, const char* value) {
        if (value)
            EXPECT_EQ(options.count(name) ? options.at(name) : "(none)", value) << c.what << ": " << name;
        else
            EXPECT_EQ(options.count(name), 0u) << c.what << ": " << name;
    };
    check("PageSize", c.pageSize);
    check("InputSlot", c.inputSlot);
    check("orientation-requested", c.orientation);
}

// The name generator turns each case's name into the test's suffix, so names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, CupsSpoolerPdf,
    testing::Values(PdfCase { "PaperSourceLandscape", "paper, source, landscape",
                        pdfOptions("na_letter_8.5x11in", "tray-2", true), "Letter", "Tray2", "4" },
        PdfCase {
            "PaperOnly", "paper only", pdfOptions("iso_a5_148x210mm", "", false), "A5", nullptr, nullptr },
        PdfCase { "SourceOnly", "source only", pdfOptions("", "manual", false), nullptr, "Manual", nullptr }),
    [](const testing::TestParamInfo<PdfCase>& param) { return std::string(param.param.name); });

// A cycle's spooler has each printer described once, for its questions and all its jobs,
// and every job still reaches its own printer with its own options.
TEST_F(CupsSpooler, ACyclesSpoolerHasEachPrinterDescribedOnce)
{
    const auto cycle = spooler.forOneCycle();
    ASSERT_TRUE(cycle);
    // Counting from here makes the difference below count only this cycle's descriptions, whatever
    // earlier tests asked.
    const int before = PrintServer::descriptionsAsked(PrintServer::PaperPrinter);
    EXPECT_EQ(cycle->papers(PrintServer::PaperPrinter).size(), 3u);
    EXPECT_EQ(cycle->paperSources(PrintServer::PaperPrinter).size(), 3u);
    const struct
    {
        const char* paper;
        const char* source;
        // Sizes are in hundredths of a millimetre: Letter's 8.5 inch is 8.5 × 25.4 = 215.9 mm,
        // written as 21590.
        const char* mediaCol;
    } jobs[] = {
        { "na_letter_8.5x11in", "tray-2",
            "{media-size={x-dimension=21590 y-dimension=27940} media-source=tray-2}" },
        { "iso_a5_148x210mm", "manual",
            "{media-size={x-dimension=14817 y-dimension=20990} media-source=manual}" },
    };
    for (const auto& options : jobs) {
        JobOptions job;
        job.paperId = options.paper;
        job.paperSourceId = options.source;
        // Raw jobs with no options are interleaved with paper jobs, so a description kept for one
        // printer must not leak into the other printer's jobs.
        const auto raw = cycle->startJob(PrintServer::RawPrinter, "raw", JobOptions {});
        raw->write("raw\r\n", 5);
        raw->finish();
        const auto paper = cycle->startJob(PrintServer::PaperPrinter, "paper", job);
        paper->write("paper\r\n", 7);
        paper->finish();
    }
    // One description serves the paper and source questions and both paper jobs.
    EXPECT_EQ(PrintServer::descriptionsAsked(PrintServer::PaperPrinter) - before, 1);

    const auto raw = server.waitForJobs(mark, PrintServer::RawPrinter, 2);
    const auto paper = server.waitForJobs(mark, PrintServer::PaperPrinter, 2);
    ASSERT_EQ(raw.size(), 2u);
    ASSERT_EQ(paper.size(), 2u);
    // Jobs are compared by index, so the server must list them in the order they were sent.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(raw[i].data, "raw\r\n");
        EXPECT_EQ(paper[i].data, "paper\r\n");
        EXPECT_EQ(paper[i].attributes.at("media-col"), jobs[i].mediaCol);
    }
}

// A printer changed on the server between two jobs of a cycle: the description kept from the
// first job neither hides the change nor sends a job anywhere else.
TEST_F(CupsSpooler, ACyclesSpoolerFollowsAPrinterChangedBetweenJobs)
{
    TemporaryPrinter printer("quillmar-changing");
    const auto cycle = spooler.forOneCycle();
    ASSERT_TRUE(cycle);
    const struct
    {
        const char* what;
        std::function<void()> change;
        const char* refusal; // none: the job goes to the printer
    } steps[] = {
        { "as it was", [] {}, nullptr },
        { "removed", [&] { printer.remove(); }, PrintErrorText::PrinterGone },
        { "made anew", [&] { printer.add(); }, nullptr },
        { "refusing jobs", [&] { printer.acceptJobs(false); }, "Fout: 1286" },
        { "accepting again", [&] { printer.acceptJobs(true); }, nullptr },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // A fresh mark for each step counts only that step's job.
        const PrintServer::Mark before = server.mark();
        try {
            const auto job = cycle->startJob(printer.name(), "job", JobOptions {});
            job->write("job\r\n", 5);
            job->finish();
            // Reaching this line when the step expects a refusal fails the step.
            EXPECT_EQ(step.refusal, nullptr);
            const auto made = server.jobStatesSince(before, printer.name());
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].first, job->serverId());
        } catch (const PrintError& e) {
            // With no refusal expected, the message is compared with "a job", which makes an
            // unexpected error fail and show its text.
            EXPECT_STREQ(e.what(), step.refusal ? step.refusal : "a job");
            EXPECT_TRUE(server.jobStatesSince(before, printer.name()).empty());
        }
    }
    // No step's job may end up on another printer.
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
}

TEST_F(CupsSpooler, JobLeftUnfinishedIsCancelledAndNothingPrints)
{
    {
        auto job = spooler.startJob(PrintServer::RawPrinter, "Quillmar manager spooler 1", JobOptions {});
        job->write("half a job", 10);
    }
    // The cancelled job leaves no data to wait for, so the test waits for the server to go idle
    // before reading the job states.
    server.waitUntilIdle(mark);
    const auto states = server.jobStatesSince(mark, PrintServer::RawPrinter);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].second, IPP_JSTATE_CANCELED);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
}

} // namespace
