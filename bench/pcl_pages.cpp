// Positioned PCL against plain text, each to a PDF file through the formatted path: the
// sample invoice placed by cursor commands (examples/dos/SPPCL02.TXT: a raster logo, rules,
// shading, cross-hatching, fixed and proportional text) repeated for PAGES pages, and a
// plain text of as many pages of 60 lines of 80 columns. Each conversion runs in a process
// of its own, so that its peak memory is its own. Prints one RESULT line per job:
//   RESULT <name> <pages> <median seconds> <pages per second> <peak MiB> <PDF bytes> <check>
// and the ratios of the PCL job to the plain text. <check> is "ok" when the PDF has one
// sheet per page.
// Usage: pcl_pages [pages, default 1000] [runs, default 3]
//        pcl_pages --convert FILE    Quillmar's PDF of FILE, once, beside it

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "output/FormattedPrinter.h"
#include "platform/SystemPrintSpooler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

class QuietMessages : public UserMessages
{
public:
    void showMessage(const QString&) override { }
};

int ConvertOnce(const QString& spool)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("Quillmar.ini")));
    SpoolerSlot& slot = *settings.slot(1);
    slot.setOutputMode(OutputMode::Pdf);
    slot.setPdfFolder(QFileInfo(spool).absolutePath());
    slot.setFontName(QStringLiteral("Courier New"));
    slot.setFontSize(11);
    slot.setOrientation(QStringLiteral("Staand"));
    slot.setPaper(QStringLiteral("A4"));
    Indicators indicators;
    QuietMessages messages;
    const std::unique_ptr<PrintSpooler> spooler = makeSystemPrintSpooler();
    Services services { settings, indicators, messages, *spooler };
    return PrintFormatted(services, QString(), spool, 1, true) ? 0 : 1;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray PlainText(int pages)
{
    QByteArray text;
    for (int p = 0; p < pages; ++p) {
        for (int l = 0; l < 60; ++l) {
            QByteArray line
                = "Pagina " + QByteArray::number(p + 1) + " regel " + QByteArray::number(l + 1) + ":";
            while (line.size() < 80)
                line += " artikel";
            text += line.left(80) + "\r\n";
        }
        text += '\f';
    }
    return text;
}

struct Run
{
    double seconds = 0;
    long peakKib = 0;
    int status = 0;
};

// Runs this program on the file in a child process: its wall time and peak resident set.
Run Convert(const QString& self, const QString& spool)
{
    const QByteArray program = QFile::encodeName(self);
    const QByteArray file = QFile::encodeName(spool);
    char* argv[] = { const_cast<char*>(program.constData()), const_cast<char*>("--convert"),
        const_cast<char*>(file.constData()), nullptr };
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return { 0, 0, -1 };
    rusage usage {};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    run.peakKib = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int Sheets(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished(-1);
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--convert")
        return ConvertOnce(QString::fromLocal8Bit(argv[2]));
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QFile sample(qEnvironmentVariable("QUILLMAR_SOURCE_DIR") + QStringLiteral("/examples/dos/SPPCL02.TXT"));
    if (!sample.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "set QUILLMAR_SOURCE_DIR to the source tree\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString pcl = dir.filePath(QStringLiteral("SPPCL.PRN"));
    const QString plain = dir.filePath(QStringLiteral("SPTEXT.PRN"));
    if (!WriteFile(pcl, sample.readAll().repeated(pages)) || !WriteFile(plain, PlainText(pages)))
        return 1;
    struct Result
    {
        double seconds = 0;
        double peakMib = 0;
    };
    std::vector<Result> results;
    int failed = 0;
    for (const QString& spool : { plain, pcl }) {
        std::vector<double> times;
        long peak = 0;
        const QString pdf = dir.filePath(QFileInfo(spool).completeBaseName() + QStringLiteral(".PDF"));
        for (int r = 0; r < runs; ++r) {
            QFile::remove(pdf);
            const Run run = Convert(QCoreApplication::applicationFilePath(), spool);
            failed |= run.status != 0;
            times.push_back(run.seconds);
            peak = std::max(peak, run.peakKib);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const int sheets = Sheets(pdf);
        const bool ok = sheets == pages;
        failed |= !ok;
        const QString name = spool == pcl ? QStringLiteral("positioned-pcl") : QStringLiteral("plain-text");
        std::printf("RESULT %s %d %.3f %.1f %.1f %lld %s\n", qPrintable(name), pages, median, pages / median,
            peak / 1024.0, static_cast<long long>(QFileInfo(pdf).size()),
            ok ? "ok" : qPrintable(QStringLiteral("sheets=%1").arg(sheets)));
        results.push_back({ median, peak / 1024.0 });
    }
    std::printf("positioned PCL against plain text: %.2f x the time a page, %.2f x the peak memory\n",
        results[1].seconds / results[0].seconds, results[1].peakMib / results[0].peakMib);
    return failed;
}
