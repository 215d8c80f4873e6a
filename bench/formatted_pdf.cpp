// Spool text to PDF: Quillmar's formatted output against other text-to-PDF converters on
// the same generated text, every one writing a PDF on A4 with one text page per sheet.
// Prints one RESULT line per converter:
//   RESULT <name> <median seconds> <text pages per second> <output bytes> <output pages> <fonts embedded>
//          <median CPU seconds> <check>
// Times are for the whole text; a converter too slow for it converts a hundredth of the pages,
// and its times and bytes are scaled up. <check> is "ok" when the PDF has one page per text
// page and pdftotext finds every line of the text, else what is wrong.
// Wall time suffers when other work shares the machine; CPU time (the program's own, or
// the converter process's) much less so.
// Usage: formatted_pdf [pages, default 1000] [runs, default 5] [only this converter]
//        formatted_pdf --write PAGES FILE   writes the generated text into FILE
//        formatted_pdf --convert FILE       Quillmar's PDF of FILE, once, beside it

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "output/FormattedPages.h"
#include "output/FormattedPrinter.h"
#include "output/PagePainter.h"
#include "output/PageSetup.h"
#include "platform/SystemPrintSpooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

class QuietMessages : public UserMessages
{
public:
    void showMessage(const QString&) override { }
};

constexpr int LinesPerPage = 66;

// Line l of page p (both from 0): 80 columns, unique by its numbers.
QByteArray GeneratedLine(int p, int l)
{
    static const QByteArray words
        = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor ";
    QByteArray line
        = QByteArray::number(p + 1).rightJustified(5) + QByteArray::number(l + 1).rightJustified(3) + ' ';
    while (line.size() < 80)
        line += words.at((line.size() + p + l) % words.size());
    return line;
}

// Page p of the text: 66 lines ending in lineEnd, a form feed before every page but the first.
QByteArray GeneratedPage(int p, const QByteArray& lineEnd)
{
    QByteArray text = p > 0 ? QByteArray("\f") : QByteArray();
    for (int l = 0; l < LinesPerPage; ++l)
        text += GeneratedLine(p, l) + lineEnd;
    return text;
}

bool WriteGeneratedText(const QString& path, int pages, const QByteArray& lineEnd = "\r\n")
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int p = 0; p < pages; ++p) {
        if (file.write(GeneratedPage(p, lineEnd)) < 0)
            return false;
    }
    return true;
}

// CPU seconds used so far by this process and by its finished child processes.
double CpuSeconds()
{
    double total = 0;
    for (int who : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
        rusage usage {};
        getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString Run(const QString& program, const QStringList& arguments, const QString& output = {})
{
    QProcess process;
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Converter
{
    QString name;
    QString output;
    std::function<void()> convert;
    int pages = 0; // of the text it converts; 0: all
};

// Whether the PDF holds the first `pages` pages of the generated text, one a sheet, every
// line found by pdftotext; else what is wrong.
QString CheckPdf(const QString& pdf, int pages, const QString& outputPages)
{
    if (outputPages != QString::number(pages))
        return QStringLiteral("FAILED:%1-sheets-for-%2-pages").arg(outputPages).arg(pages);
    QSet<QByteArray> found;
    for (const QByteArray& line :
        Run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).toUtf8().split('\n'))
        found.insert(line.simplified());
    int missing = 0;
    for (int p = 0; p < pages; ++p) {
        for (int l = 0; l < LinesPerPage; ++l)
            missing += found.contains(GeneratedLine(p, l).simplified()) ? 0 : 1;
    }
    return missing == 0
        ? QStringLiteral("ok")
        : QStringLiteral("FAILED:%1-of-%2-lines-not-found").arg(missing).arg(pages * LinesPerPage);
}

// The slot the benchmark prints with: PDF files into `folder`, Courier New 11, A4 portrait,
// a page of text to a sheet.
void ConfigureSlot(Settings& settings, const QString& folder)
{
    settings.SetIniLock(1);
    SpoolerSlot& slot = *settings.slot(1);
    slot.setPdfFolder(folder);
    slot.setFontName(QStringLiteral("Courier New"));
    slot.setFontSize(11);
    slot.setOrientation(QStringLiteral("Staand"));
    slot.setPaper(QStringLiteral("A4"));
    // 66 lines fill a sheet, as the other converters are told 7 lines an inch.
    slot.setLinesPerPage(LinesPerPage);
}

// Quillmar's PDF of one spool file, written beside it (for measuring its memory alone).
int ConvertOnce(const QString& spool)
{
    const QString folder = QFileInfo(spool).absolutePath();
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("Quillmar.ini")));
    ConfigureSlot(settings, folder);
    Indicators indicators;
    QuietMessages messages;
    const std::unique_ptr<PrintSpooler> spooler = makeSystemPrintSpooler();
    Services services { settings, indicators, messages, *spooler };
    return PrintFormatted(services, QString(), spool, 1, true) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--write") && argc == 4)
        return WriteGeneratedText(QString::fromLocal8Bit(argv[3]), std::max(1, atoi(argv[2]))) ? 0 : 1;
    if (mode == QLatin1String("--convert") && argc == 3)
        return ConvertOnce(QString::fromLocal8Bit(argv[2]));
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    // paps through ps2pdf takes far longer a page: it converts a hundredth of the text.
    const int fewerPages = std::max(1, pages / 100);

    QTemporaryDir dir;
    // The text with DOS line ends, and its first hundredth with Unix line ends for paps (which
    // takes a CR for a line end of its own).
    const QString spool = dir.filePath(QStringLiteral("SP000001.TXT"));
    const QString fewerUnixText = dir.filePath(QStringLiteral("fewer-unix.txt"));
    if (!WriteGeneratedText(spool, pages) || !WriteGeneratedText(fewerUnixText, fewerPages, "\n"))
        return 1;

    Settings settings(dir.filePath(QStringLiteral("Quillmar.ini")));
    ConfigureSlot(settings, dir.path());
    Indicators indicators;
    QuietMessages messages;
    // The PDF slot has no printer: the print server is never asked.
    const std::unique_ptr<PrintSpooler> spooler = makeSystemPrintSpooler();
    Services services { settings, indicators, messages, *spooler };

    const QString texttopdf = QStringLiteral("/usr/lib/cups/filter/texttopdf");
    const QString ppd = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
    auto runTexttopdf = [&](const QString& charset, const QString& output) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PPD"), ppd);
        if (!charset.isEmpty())
            env.insert(QStringLiteral("CHARSET"), charset);
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(output);
        // A4, and 7 lines and 12 characters an inch so that a page of 66 x 80 fits a sheet.
        process.start(texttopdf,
            { QStringLiteral("1"), QStringLiteral("bench"), QStringLiteral("bench"), QStringLiteral("1"),
                QStringLiteral("PageSize=A4 lpi=7 cpi=12"), spool });
        process.waitForFinished(-1);
    };

    std::vector<Converter> converters = {
        { QStringLiteral("quillmar"), dir.filePath(QStringLiteral("SP000001.PDF")),
            [&] { PrintFormatted(services, QString(), spool, 1, true); } },
        { QStringLiteral("quillmar-layout-on-qpdfwriter"), dir.filePath(QStringLiteral("qt.pdf")),
            [&] {
                // The same layout painted through QPainter onto Qt's PDF writer.
                const PageSetup setup = SetupPage(services, QString(), 1);
                TTextLines text;
                LoadTextPages(QFile::encodeName(spool).toStdString(), text,
                    { [] { return std::string(); }, [](const std::string&) {} }, setup.text);
                QPdfWriter writer(dir.filePath(QStringLiteral("qt.pdf")));
                writer.setResolution(72);
                writer.setPageSize(QPageSize(QPageSize::A4));
                writer.setPageMargins(QMarginsF());
                QPainter painter(&writer);
                FontCollection fonts;
                bool first = true;
                LayOutTextPages(text, setup.fontName, setup.fontSize, setup.geometry, fonts,
                    [&](const LaidOutPage& page) {
                        if (!first)
                            writer.newPage();
                        first = false;
                        PaintPage(painter, page);
                    });
            } },
    };
    if (QFileInfo::exists(texttopdf) && QFileInfo::exists(ppd)) {
        converters.push_back(
            { QStringLiteral("texttopdf-utf8"), dir.filePath(QStringLiteral("texttopdf-utf8.pdf")),
                [&] { runTexttopdf(QStringLiteral("utf-8"), dir.filePath("texttopdf-utf8.pdf")); } });
        converters.push_back(
            { QStringLiteral("texttopdf-base14"), dir.filePath(QStringLiteral("texttopdf.pdf")),
                [&] { runTexttopdf(QString(), dir.filePath("texttopdf.pdf")); } });
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("paps")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("ps2pdf")).isEmpty()) {
        converters.push_back({ QStringLiteral("paps-ps2pdf"), dir.filePath(QStringLiteral("paps.pdf")),
            [&] {
                Run(QStringLiteral("bash"),
                    { QStringLiteral("-c"),
                        QStringLiteral("paps --paper=a4 --lpi=7 --cpi=12 \"$1\" | ps2pdf - \"$2\""),
                        QStringLiteral("paps"), fewerUnixText, dir.filePath(QStringLiteral("paps.pdf")) });
            },
            fewerPages });
    }

    std::printf("%d text pages of 66 x 80 on A4, median of %d runs (paps-ps2pdf: %d pages, scaled up)\n",
        pages, runs, fewerPages);
    std::printf("%-32s %9s %9s %11s %12s %9s %-14s %s\n", "converter", "seconds", "cpu s", "text pp/s",
        "bytes", "pages", "fonts", "check");
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (const Converter& converter : converters) {
        if (!only.isEmpty() && converter.name != only)
            continue;
        std::vector<double> seconds;
        std::vector<double> cpu;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            const double cpuBefore = CpuSeconds();
            timer.start();
            converter.convert();
            seconds.push_back(timer.nsecsElapsed() / 1e9);
            cpu.push_back(CpuSeconds() - cpuBefore);
        }
        const int converted = converter.pages > 0 ? converter.pages : pages;
        const double scale = static_cast<double>(pages) / converted;
        const double median = Median(seconds) * scale;
        const double medianCpu = Median(cpu) * scale;
        const qint64 bytes = static_cast<qint64>(QFileInfo(converter.output).size() * scale);
        QString outputPages = QStringLiteral("-");
        QString fonts = QStringLiteral("-");
        if (converter.output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            for (const QString& line : Run(QStringLiteral("pdfinfo"), { converter.output }).split('\n')) {
                if (line.startsWith(QLatin1String("Pages:")))
                    outputPages = line.mid(6).trimmed();
            }
            const QStringList fontLines
                = Run(QStringLiteral("pdffonts"), { converter.output }).split('\n').mid(2);
            int embedded = 0, total = 0;
            for (const QString& line : fontLines) {
                // name, type and encoding may hold blanks; emb is the fifth column from the end
                const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (columns.size() < 6)
                    continue;
                ++total;
                embedded += columns.at(columns.size() - 5) == QLatin1String("yes") ? 1 : 0;
            }
            fonts = QStringLiteral("%1/%2-embedded").arg(embedded).arg(total);
        }
        const QString check = CheckPdf(converter.output, converted, outputPages);
        if (converted != pages)
            outputPages = QStringLiteral("%1/%2").arg(outputPages).arg(converted);
        std::printf("%-32s %9.3f %9.3f %11.0f %12lld %9s %-14s %s\n", qPrintable(converter.name), median,
            medianCpu, pages / median, static_cast<long long>(bytes), qPrintable(outputPages),
            qPrintable(fonts), qPrintable(check));
        std::printf("RESULT %s %.4f %.1f %lld %s %s %.4f %s\n", qPrintable(converter.name), median,
            pages / median, static_cast<long long>(bytes), qPrintable(outputPages), qPrintable(fonts),
            medianCpu, qPrintable(check));
        std::fflush(stdout);
    }
    return 0;
}
