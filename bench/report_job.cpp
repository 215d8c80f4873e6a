// report_job: how fast a large report-definition job is read into its tables and laid out
// through the example invoice layout as a PDF (the document that printing sends).
//
//   report_job [LINES] [ROUNDS]    (default 20000 detail records, 5 rounds)
//
// Give QUILLMAR_SOURCE_DIR (default: the current folder, the source tree) so that
// examples/factuur.qrl is found. Prints the median of the rounds for reading and for the
// PDF, the pages and the PDF's size.

#include "reportjobs/JobReader.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/PagePlan.h"
#include "reportjobs/ReportPdf.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string invoiceJob(int lines)
{
    std::string job
        = "{RBUILDER:factuur.qrl}\r\n{HOOFDVELDEN}\r\n[KLANT] 40\r\n[FACTUURNR] 12\r\n[DATUM] 10\r\n"
          "[TOTAAL] 12\r\n{EINDEHOOFDVELDEN}\r\n{DETAILVELDEN}\r\n[ARTIKEL] 12\r\n[OMSCHRIJVING] 50\r\n"
          "[AANTAL] 6\r\n[PRIJS] 10\r\n[BEDRAG] 12\r\n{EINDEDETAILVELDEN}\r\n{HOOFDDATA}\r\n"
          "[KLANT] Bakkerij Van Dijk\r\n[FACTUURNR] 2024-0173\r\n[DATUM] 14-03-2024\r\n"
          "[TOTAAL] 123.456,78\r\n{EINDEHOOFDDATA}\r\n";
    for (int i = 0; i < lines; ++i) {
        job += "{DETAILDATA}\r\n[ARTIKEL] ART-" + std::to_string(i)
            + "\r\n[OMSCHRIJVING] Kopieerpapier A4 80 g/m2, pak " + std::to_string(i % 500)
            + " vel\r\n[AANTAL]     12\r\n[PRIJS]       4,95\r\n[BEDRAG]       59,40\r\n"
            + "{EINDEDETAILDATA}\r\n";
    }
    return job + "{EINDERAPPORT}\r\n";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    QString source = qEnvironmentVariable("QUILLMAR_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(".");
    const ReportLayout layout = LoadLayoutFile(source + QStringLiteral("/examples/factuur.qrl"));
    const std::string job = invoiceJob(lines);

    std::vector<double> readMs;
    std::vector<double> pdfMs;
    qsizetype pdfBytes = 0;
    std::size_t pages = 0;
    for (int round = 0; round < rounds; ++round) {
        MemTable master;
        MemTable detail;
        JobReader reader(master, detail);
        QElapsedTimer timer;
        timer.start();
        reader.read(job, [&](const std::string&) {
            readMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            const TableReportValues values(master, detail);
            pages = PlanPages(layout, values.detailCount()).size();
            timer.restart();
            pdfBytes = RenderReportPdf(layout, values, QStringLiteral("bench")).size();
            pdfMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            return true;
        });
    }
    const double read = median(readMs);
    const double pdf = median(pdfMs);
    std::printf("job: %d detail records, %.1f MB\n", lines, static_cast<double>(job.size()) / 1e6);
    std::printf("reading: %.0f ms (%.0f records/s)\n", read, lines / read * 1000);
    std::printf("PDF: %zu pages, %.1f MB, %.0f ms (%.0f pages/s)\n", pages,
        static_cast<double>(pdfBytes) / 1e6, pdf, static_cast<double>(pages) / pdf * 1000);
    return 0;
}
