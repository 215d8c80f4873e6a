// Pages drawn as the printer draws them against plain text, each to a PDF file through the
// formatted path, each conversion in a process of its own (so that its peak memory is its
// own), PAGES pages each:
//   pcl   the sample invoice placed by cursor commands (examples/dos/SPPCL02.TXT: a raster
//         logo, rules, shading, cross-hatching, fixed and proportional text) repeated;
//   escp  the same invoice in ESC/P (examples/dos/SPESCP02.TXT: positions and a bit-image
//         logo) and in PCL, and a graphics page (an oscilloscope's hard copy: a trace and a
//         grid as ESC/P2 raster graphics from netpbm's pbmtoescp2, and a line of text) through
//         Quillmar and through netpbm's escp2topbm, the one converter of ESC/P in Debian
//         (raster graphics only, into one picture, no text and no pages).
// Beside them a plain text of as many pages of 60 lines of 80 columns. Prints one RESULT
// line per job:
//   RESULT <name> <pages> <median seconds> <pages per second> <peak MiB> <output bytes> <check>
// and the ratios to the plain text (and of the graphics page to escp2topbm). <check> is "ok"
// when the PDF has one sheet per page (for escp2topbm: a picture of every page's rows).
// Usage: dos_pages pcl|escp [pages, default 1000] [runs, default 3]
//        dos_pages --convert FILE PCL|ESCP    Quillmar's PDF of FILE, once, beside it

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/SlotJobRequest.h"
#include "output/FormattedPrinter.h"
#include "platform/SystemPrintSpooler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

extern char** environ;

namespace {

class QuietMessages : public UserMessages
{
public:
    void showMessage(const QString&) override { }
};

int ConvertOnce(const QString& spool, const QString& emulation)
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
    slot.setEmulation(emulation);
    Indicators indicators;
    QuietMessages messages;
    const std::unique_ptr<PrintSpooler> spooler = makeSystemPrintSpooler();
    const Services services { settings, indicators, messages, *spooler };
    return PrintFormatted(SlotJobRequest(settings, 1, QString()), spool, LiveOutputPorts(services)) ? 0 : 1;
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

// Runs the program with the arguments in a child process, its standard output into `output`
// (when given): its wall time and peak resident set. GNU time measures the peak: a process
// started from this one would count this one's memory as its own.
Run Spawn(const QStringList& command, const QString& output = {})
{
    QTemporaryDir dir;
    const QString peak = dir.filePath(QStringLiteral("peak"));
    std::vector<QByteArray> words;
    for (const QString& word : QStringList { QStringLiteral("/usr/bin/time"), QStringLiteral("-f"),
                                   QStringLiteral("%M"), QStringLiteral("-o"), peak }
            + command)
        words.push_back(QFile::encodeName(word));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(output);
    if (!output.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return { 0, 0, -1 };
    int status = 0;
    waitpid(pid, &status, 0);
    run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    QFile peakFile(peak);
    if (peakFile.open(QIODevice::ReadOnly))
        run.peakKib = peakFile.readAll().trimmed().split('\n').last().toLong();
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

// The height of a PBM picture, from its header ("P4\n<width> <height>\n").
int PbmHeight(const QString& pbm)
{
    QFile file(pbm);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> header = file.read(64).simplified().split(' ');
    return header.size() >= 3 ? header[2].toInt() : -1;
}

// An oscilloscope's hard copy, 7 by 5 inches at 180 dots to the inch: a grid of dotted
// lines and a damped sine trace, as a PBM file.
bool WriteTracePicture(const QString& path)
{
    QImage picture(1260, 900, QImage::Format_Mono);
    picture.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    picture.fill(0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((x % 126 == 0 || y % 90 == 0 || x == picture.width() - 1 || y == picture.height() - 1)
                && (x + y) % 3 == 0)
                picture.setPixel(x, y, 1);
    for (int x = 0; x < picture.width(); ++x) {
        const double t = x / 180.0;
        const int y = 450 - static_cast<int>(400 * std::exp(-t / 4) * std::sin(2 * M_PI * t));
        for (int dy = -2; dy <= 2; ++dy)
            picture.setPixel(x, std::clamp(y + dy, 0, picture.height() - 1), 1);
    }
    return picture.save(path, "PBM");
}

// The graphics page: the picture as ESC/P2 raster graphics (run-length), a line of text
// under it, a form feed.
QByteArray GraphicsPage(const QString& folder)
{
    const QString pbm = folder + QStringLiteral("/trace.pbm");
    if (!WriteTracePicture(pbm))
        return {};
    QProcess convert;
    convert.start(QStringLiteral("pbmtoescp2"),
        { QStringLiteral("-compress=1"), QStringLiteral("-resolution=180"), pbm });
    if (!convert.waitForFinished(-1) || convert.exitCode() != 0)
        return {};
    return "\x1b@" + convert.readAllStandardOutput() + "\x1b@\r\nKanaal 1: 2 V/div, 0,5 s/div\r\n\f";
}

struct Job
{
    QString name;
    QString spool;
    QString emulation = QStringLiteral("PCL");
    bool peer = false; // escp2topbm, not Quillmar
};

struct Result
{
    double seconds = 0;
    double peakMib = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--convert")
        return ConvertOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const QByteArray language = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (language != "pcl" && language != "escp") {
        std::fprintf(stderr, "usage: dos_pages pcl|escp [pages] [runs]\n");
        return 2;
    }
    const int pages = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    const QString samples = qEnvironmentVariable("QUILLMAR_SOURCE_DIR") + QStringLiteral("/examples/dos/");
    QFile pclSample(samples + QStringLiteral("SPPCL02.TXT"));
    QFile escpSample(samples + QStringLiteral("SPESCP02.TXT"));
    if (!pclSample.open(QIODevice::ReadOnly) || !escpSample.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "set QUILLMAR_SOURCE_DIR to the source tree\n");
        return 1;
    }
    QTemporaryDir dir;
    const auto spool = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        return WriteFile(path, bytes) ? path : QString();
    };
    std::vector<Job> jobs { { QStringLiteral("plain-text"), spool("SPTEXT.PRN", PlainText(pages)) },
        { QStringLiteral("positioned-pcl"), spool("SPPCL.PRN", pclSample.readAll().repeated(pages)) } };
    if (language == "escp") {
        const QByteArray graphics = GraphicsPage(dir.path()).repeated(pages);
        const QString escp = QStringLiteral("ESCP");
        jobs.push_back({ QStringLiteral("positioned-escp"),
            spool("SPESCP.PRN", escpSample.readAll().repeated(pages)), escp });
        jobs.push_back({ QStringLiteral("escp-graphics"), spool("SPGRAPH.PRN", graphics), escp });
        jobs.push_back({ QStringLiteral("escp2topbm"), jobs.back().spool, escp, true });
    }
    std::map<QString, Result> results;
    int failed = 0;
    for (const Job& job : jobs) {
        if (job.spool.isEmpty()) {
            std::fprintf(stderr, "%s: the spool file could not be written (pbmtoescp2 missing?)\n",
                qPrintable(job.name));
            return 1;
        }
        std::vector<double> times;
        long peak = 0;
        const QString output = job.peer
            ? dir.filePath(QStringLiteral("graphics.pbm"))
            : dir.filePath(QFileInfo(job.spool).completeBaseName() + QStringLiteral(".PDF"));
        for (int r = 0; r < runs; ++r) {
            QFile::remove(output);
            const Run run = job.peer ? Spawn({ QStringLiteral("escp2topbm"), job.spool }, output)
                                     : Spawn({ QCoreApplication::applicationFilePath(),
                                         QStringLiteral("--convert"), job.spool, job.emulation });
            failed |= run.status != 0;
            times.push_back(run.seconds);
            peak = std::max(peak, run.peakKib);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        // The trace is 900 rows high on every page, in stripes of 24 rows.
        const bool ok
            = job.peer ? PbmHeight(output) == (900 + 23) / 24 * 24 * pages : Sheets(output) == pages;
        failed |= !ok;
        std::printf("RESULT %s %d %.3f %.1f %.1f %lld %s\n", qPrintable(job.name), pages, median,
            pages / median, peak / 1024.0, static_cast<long long>(QFileInfo(output).size()),
            ok ? "ok" : "wrong");
        results[job.name] = { median, peak / 1024.0 };
    }
    const auto compare = [&results](const char* what, const char* name, const char* against) {
        const Result& a = results[QString::fromLatin1(name)];
        const Result& b = results[QString::fromLatin1(against)];
        std::printf("%s: %.2f x the time a page, %.2f x the peak memory\n", what, a.seconds / b.seconds,
            a.peakMib / b.peakMib);
    };
    compare("positioned PCL against plain text", "positioned-pcl", "plain-text");
    if (language == "escp") {
        compare("positioned ESC/P against plain text", "positioned-escp", "plain-text");
        compare("positioned ESC/P against the same invoice in PCL", "positioned-escp", "positioned-pcl");
        compare("ESC/P2 graphics page against plain text", "escp-graphics", "plain-text");
        compare("ESC/P2 graphics page to PDF against escp2topbm to PBM", "escp-graphics", "escp2topbm");
    }
    return failed;
}
