// Spool text to PDF: Quillmar's formatted output against other text-to-PDF converters on
// the same generated text. Prints one RESULT line per converter:
//   RESULT <name> <median seconds> <text pages per second> <output bytes> <output pages> <fonts embedded>
//          <median CPU seconds>
// Wall time suffers when other work shares the machine; CPU time (the program's own, or
// the converter process's) much less so.
// Usage: formatted_pdf [pages, default 1000] [runs, default 5] [only this converter]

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

// Pages of 66 lines of 80 columns, a form feed between pages.
QByteArray GeneratedText(int pages)
{
    QByteArray text;
    const QByteArray words
        = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor ";
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            text += '\f';
        for (int l = 0; l < 66; ++l) {
            QByteArray line = QByteArray::number(p + 1).rightJustified(5)
                + QByteArray::number(l + 1).rightJustified(3) + ' ';
            while (line.size() < 80)
                line += words.at((line.size() + p + l) % words.size());
            text += line + "\r\n";
        }
    }
    return text;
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
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    const QString spool = dir.filePath(QStringLiteral("SP000001.TXT"));
    {
        QFile file(spool);
        if (!file.open(QIODevice::WriteOnly) || file.write(GeneratedText(pages)) < 0)
            return 1;
    }

    Settings settings(dir.filePath(QStringLiteral("Quillmar.ini")));
    settings.SetIniLock(1);
    SpoolerSlot& slot = *settings.slot(1);
    slot.setPdfFolder(dir.path());
    slot.setFontName(QStringLiteral("Courier New"));
    slot.setFontSize(11);
    slot.setOrientation(QStringLiteral("Staand"));
    slot.setPaper(QStringLiteral("A4"));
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
        process.start(texttopdf,
            { QStringLiteral("1"), QStringLiteral("bench"), QStringLiteral("bench"), QStringLiteral("1"),
                QString(), spool });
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
                    { [] { return std::string(); }, [](const std::string&) {} });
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
    if (!QStandardPaths::findExecutable(QStringLiteral("paps")).isEmpty()) {
        converters.push_back(
            { QStringLiteral("paps-postscript"), dir.filePath(QStringLiteral("paps.ps")), [&] {
                 Run(QStringLiteral("paps"),
                     { QStringLiteral("--font=Monospace 11"), QStringLiteral("--paper=a4"), spool },
                     dir.filePath(QStringLiteral("paps.ps")));
             } });
    }

    std::printf("%d text pages of 66 x 80, median of %d runs\n", pages, runs);
    std::printf("%-32s %9s %9s %11s %12s %9s %s\n", "converter", "seconds", "cpu s", "text pp/s", "bytes",
        "pages", "fonts");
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
        const double median = Median(seconds);
        const double medianCpu = Median(cpu);
        const qint64 bytes = QFileInfo(converter.output).size();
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
        std::printf("%-32s %9.3f %9.3f %11.0f %12lld %9s %s\n", qPrintable(converter.name), median, medianCpu,
            pages / median, static_cast<long long>(bytes), qPrintable(outputPages), qPrintable(fonts));
        std::printf("RESULT %s %.4f %.1f %lld %s %s %.4f\n", qPrintable(converter.name), median,
            pages / median, static_cast<long long>(bytes), qPrintable(outputPages), qPrintable(fonts),
            medianCpu);
        std::fflush(stdout);
    }
    return 0;
}
