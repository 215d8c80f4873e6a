// raw_print: how long PrintRaw takes to hand a large spool file to the print server,
// against the system's own `lp -o raw` with the same file, printer and server.
//
//   raw_print [PRINTER] [MEGABYTES] [ROUNDS]    (default quillmar-raw, 50, 5)
//
// Needs CUPS_SERVER pointing at a private print server (bench/run-raw.sh starts one). Both
// are timed from the call until the server has accepted the whole job; between two
// measurements the server finishes printing, so neither competes with the other's output.
// The rounds alternate the two and the figure is the ratio of the medians.

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "output/RawPrinter.h"
#include "platform/SystemPrintSpooler.h"
#include "platform/cups/CupsServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class SilentMessages : public UserMessages
{
public:
    void showMessage(const QString&) override { }
};

// DOS print text: numbered lines, CR LF line ends, a form feed every 60 lines, and now and
// then the CR LF CR that the repair removes.
void writeSpoolFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    for (int line = 0; chunk.size() < (1 << 20); ++line) {
        chunk += QByteArray::number(line).rightJustified(6, '0') + "  Artikel  " + QByteArray(50, 'x')
            + " 12,50";
        chunk += line % 60 == 59 ? "\r\n\x0c" : line % 97 == 0 ? "\r\n\r" : "\r\n";
    }
    for (qint64 written = 0; written < bytes; written += chunk.size())
        file.write(chunk.constData(), std::min<qint64>(chunk.size(), bytes - written));
}

bool serverBusy()
{
    const HttpPtr http = CupsServer().connect();
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(std::max(count, 0), jobs);
    return count > 0;
}

void waitUntilPrinted()
{
    while (serverBusy())
        QThread::msleep(20);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString printer = args.value(1, QStringLiteral("quillmar-raw"));
    const qint64 megabytes = args.value(2, QStringLiteral("50")).toLongLong();
    const int rounds = args.value(3, QStringLiteral("5")).toInt();
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
        std::fprintf(stderr, "raw_print: set CUPS_SERVER to a private print server (see bench/run-raw.sh)\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SP0001.TXT"));
    writeSpoolFile(path, megabytes << 20);

    Settings settings(dir.filePath(QStringLiteral("Quillmar.ini")));
    Indicators indicators;
    SilentMessages messages;
    const auto spooler = makeSystemPrintSpooler();
    Services services { settings, indicators, messages, *spooler };

    std::vector<double> ours, lp;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        waitUntilPrinted();
        timer.start();
        PrintRaw(services, printer, path, 1);
        ours.push_back(timer.nsecsElapsed() / 1e6);

        waitUntilPrinted();
        timer.start();
        const int rc = QProcess::execute(QStringLiteral("lp"),
            { QStringLiteral("-s"), QStringLiteral("-d"), printer, QStringLiteral("-o"),
                QStringLiteral("raw"), QStringLiteral("-t"), QStringLiteral("Quillmar manager spooler 1"),
                path });
        lp.push_back(timer.nsecsElapsed() / 1e6);
        if (rc != 0) {
            std::fprintf(stderr, "raw_print: lp failed (%d)\n", rc);
            return 1;
        }
        std::printf("round %d: PrintRaw %.1f ms, lp -o raw %.1f ms\n", round + 1, ours.back(), lp.back());
    }
    waitUntilPrinted();
    const double ratio = median(ours) / median(lp);
    std::printf(
        "%lld MB to %s: PrintRaw %.1f ms, lp -o raw %.1f ms (medians of %d), ratio %.3f (target <= 1.05)\n",
        static_cast<long long>(megabytes), qPrintable(printer), median(ours), median(lp), rounds, ratio);
    return 0;
}
