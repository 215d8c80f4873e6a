#include "platform/cups/CupsPrintSpooler.h"

#include "support/PrintServer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillmar::platform;

namespace {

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
    EXPECT_TRUE(spooler.papers(PrintServer::RawPrinter).empty());
    EXPECT_TRUE(spooler.papers("no-such-printer").empty());
}

TEST_F(CupsSpooler, PaperSourcesWithReadableNames)
{
    const auto sources = spooler.paperSources(PrintServer::PaperPrinter);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].id, "tray-1");
    EXPECT_EQ(sources[0].name, "Tray 1");
    EXPECT_EQ(sources[1].id, "tray-2");
    EXPECT_EQ(sources[1].name, "Tray 2");
    EXPECT_EQ(sources[2].id, "manual");
    EXPECT_TRUE(spooler.paperSources(PrintServer::RawPrinter).empty());
    EXPECT_TRUE(spooler.paperSources("no-such-printer").empty());
}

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

INSTANTIATE_TEST_SUITE_P(Cases, CupsSpoolerPdf,
    testing::Values(PdfCase { "PaperSourceLandscape", "paper, source, landscape",
                        pdfOptions("na_letter_8.5x11in", "tray-2", true), "Letter", "Tray2", "4" },
        PdfCase {
            "PaperOnly", "paper only", pdfOptions("iso_a5_148x210mm", "", false), "A5", nullptr, nullptr },
        PdfCase { "SourceOnly", "source only", pdfOptions("", "manual", false), nullptr, "Manual", nullptr }),
    [](const testing::TestParamInfo<PdfCase>& param) { return std::string(param.param.name); });

TEST_F(CupsSpooler, JobLeftUnfinishedIsCancelledAndNothingPrints)
{
    {
        auto job = spooler.startJob(PrintServer::RawPrinter, "Quillmar manager spooler 1", JobOptions {});
        job->write("half a job", 10);
    }
    server.waitUntilIdle(mark);
    const auto states = server.jobStatesSince(mark, PrintServer::RawPrinter);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].second, IPP_JSTATE_CANCELED);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
}

} // namespace
