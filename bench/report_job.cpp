// report_job: how fast a large report-definition job is read into its tables and laid out
// through the example invoice layout as a PDF (the document that printing sends), against
// the same pages painted through QPainter onto Qt's PDF writer in the same run.
//
//   report_job [LINES] [ROUNDS] [own]   (default 20000 detail records, 5 rounds; "own": the
//                                        own writer alone, unchecked, for profiling)
//   report_job --pdf LINES FILE         the job's PDF into FILE once, as a PDF slot writes
//                                        it (for measuring its memory)
//
// Give QUILLMAR_SOURCE_DIR (default: the current folder, the source tree) so that
// examples/factuur.qrl is found. Prints the median of the rounds for reading and for each
// PDF, the pages and the PDF's size, the ratio, and whether pdftotext finds every value
// of the job in each PDF.

#include "output/FormattedPrinter.h"
#include "reportjobs/JobReader.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/PagePlan.h"
#include "reportjobs/ReportPdf.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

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
    // Room for all of it at once: a job read from its file takes no more.
    job.reserve(job.size() + static_cast<std::size_t>(lines) * 180 + 32);
    for (int i = 0; i < lines; ++i) {
        job += "{DETAILDATA}\r\n[ARTIKEL] ART-" + std::to_string(i)
            + "\r\n[OMSCHRIJVING] Kopieerpapier A4 80 g/m2, pak " + std::to_string(i % 500)
            + " vel\r\n[AANTAL]     12\r\n[PRIJS]       4,95\r\n[BEDRAG]       59,40\r\n"
            + "{EINDEDETAILDATA}\r\n";
    }
    job += "{EINDERAPPORT}\r\n";
    return job;
}

// Whether pdftotext finds every detail record's values and the master values in the PDF.
QString checkPdf(const QByteArray& pdf, int lines)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size())
        return QStringLiteral("FAILED: cannot write the PDF");
    file.flush();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { file.fileName(), QStringLiteral("-") });
    process.waitForFinished(-1);
    QHash<QString, int> words;
    for (const QString& word :
        QString::fromUtf8(process.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+"))))
        ++words[word];
    int missing = 0;
    for (int i = 0; i < lines; ++i)
        missing += words.contains(QStringLiteral("ART-%1").arg(i)) ? 0 : 1;
    for (const char* value : { "Kopieerpapier", "4,95", "59,40" })
        missing += std::max(0, lines - words.value(QString::fromLatin1(value)));
    for (const char* value : { "Bakkerij", "2024-0173", "14-03-2024", "123.456,78" })
        missing += words.contains(QString::fromLatin1(value)) ? 0 : 1;
    return missing == 0 ? QStringLiteral("ok") : QStringLiteral("FAILED: %1 values not found").arg(missing);
}

ReportLayout invoiceLayout()
{
    QString source = qEnvironmentVariable("QUILLMAR_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(".");
    return LoadLayoutFile(source + QStringLiteral("/examples/factuur.qrl"));
}

int writeOnce(int lines, const QString& file)
{
    const ReportLayout layout = invoiceLayout();
    MemTable master;
    MemTable detail;
    JobReader reader(master, detail);
    bool written = false;
    reader.read(invoiceJob(lines), [&](const std::string&) {
        WriteNewPdfFile(file, [&](const PdfWriter::Sink& sink) {
            WriteReportPdf(layout, TableReportValues(master, detail), QStringLiteral("bench"), sink);
        });
        written = true;
        return true;
    });
    return written ? 0 : 1;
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
    if (argc == 4 && std::string(argv[1]) == "--pdf")
        return writeOnce(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int lines = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const bool ownOnly = argc > 3 && std::string(argv[3]) == "own";
    const ReportLayout layout = invoiceLayout();
    const std::string job = invoiceJob(lines);

    std::vector<double> readMs;
    std::vector<double> pdfMs;
    std::vector<double> qtMs;
    QByteArray pdf;
    QByteArray qtPdf;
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
            pdf = RenderReportPdf(layout, values, QStringLiteral("bench"));
            pdfMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            if (ownOnly)
                return true;
            timer.restart();
            qtPdf = RenderReportPdfWithQt(layout, values, QStringLiteral("bench"));
            qtMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            return true;
        });
    }
    const double read = median(readMs);
    const double ours = median(pdfMs);
    if (ownOnly) {
        std::printf("PDF, own writer: %zu pages, %.0f ms (%.0f pages/s)\n", pages, ours,
            static_cast<double>(pages) / ours * 1000);
        return 0;
    }
    const double qt = median(qtMs);
    const QString ourCheck = checkPdf(pdf, lines);
    std::printf("job: %d detail records, %.1f MB\n", lines, static_cast<double>(job.size()) / 1e6);
    std::printf("reading: %.0f ms (%.0f records/s)\n", read, lines / read * 1000);
    std::printf("PDF, own writer: %zu pages, %.1f MB, %.0f ms (%.0f pages/s, target >= 3000), check %s\n",
        pages, static_cast<double>(pdf.size()) / 1e6, ours, static_cast<double>(pages) / ours * 1000,
        qPrintable(ourCheck));
    std::printf("PDF, QPainter on QPdfWriter: %.1f MB, %.0f ms (%.0f pages/s), check %s\n",
        static_cast<double>(qtPdf.size()) / 1e6, qt, static_cast<double>(pages) / qt * 1000,
        qPrintable(checkPdf(qtPdf, lines)));
    std::printf("own writer %.2f x faster, %.2f x smaller\n", qt / ours,
        static_cast<double>(qtPdf.size()) / static_cast<double>(pdf.size()));
    return ourCheck == QLatin1String("ok") ? 0 : 1;
}
