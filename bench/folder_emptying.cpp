// folder_emptying: what it costs to empty a spool folder of many one-page files through
// a PDF slot, and how soon polling prints a burst of files.
//
//   folder_emptying COUNT...        (default 1000 10000)
//
// For each count, the folder is filled with one-page text files and the manager runs
// cycles (as its settle ticks would, without the waits) until the folder is empty; the
// process's CPU time for that is shown, and at the end the ratio of the largest count's
// CPU time to the smallest's (linear emptying gives about the ratio of the counts). Every
// file must have left the folder and become a PDF. Then a burst of 10 files is written
// into a polling slot (Interval 1000 ms): the time until the first file is printed (the
// settle delay and the polling wait) and the time from the first to the last one are
// shown; the target for the burst is well under 3 s. With QUILLMAR_BENCH_RAW_PRINTER set,
// the smallest count also goes as raw jobs to that queue, timed on the wall clock.

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/SpoolManager.h"
#include "platform/SystemPrintSpooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

class SilentMessages : public UserMessages
{
public:
    void showMessage(const QString&) override { }
};

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void writeFiles(const QString& folder, int count, int first = 0)
{
    const QByteArray page = "Factuur 2024-0001\r\nRegel een\r\nRegel twee\r\n\f";
    for (int i = first; i < first + count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("SP%1.TXT").arg(i, 6, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
            qFatal("cannot write the spool files");
    }
}

qsizetype entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files).size();
}

struct Slot
{
    Slot()
        : settings(settingsDir.filePath(QStringLiteral("Quillmar.ini")))
        , spooler(makeSystemPrintSpooler())
        , manager(Services { settings, indicators, messages, *spooler })
    {
        SpoolerSlot& slot = *settings.slot(1);
        slot.setFolder(spool.path());
        slot.setPdfFolder(pdf.path());
        slot.setPrinter(QString::fromLocal8Bit(qgetenv("QUILLMAR_BENCH_PRINTER")));
        slot.setOutputMode(OutputMode::Pdf);
        slot.setActive(true);
    }

    QTemporaryDir spool;
    QTemporaryDir pdf;
    QTemporaryDir settingsDir;
    Settings settings;
    Indicators indicators;
    SilentMessages messages;
    std::unique_ptr<PrintSpooler> spooler;
    SpoolManager manager;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::vector<int> counts;
    for (const QString& arg : app.arguments().mid(1))
        counts.push_back(arg.toInt());
    if (counts.empty())
        counts = { 1000, 10000 };

    std::vector<double> cpu;
    for (const int count : counts) {
        Slot slot;
        writeFiles(slot.spool.path(), count);
        const double start = cpuSeconds();
        int cycles = 0;
        while (entries(slot.spool.path()) > 0 && cycles < 3 * count) {
            slot.manager.ProcessSpoolers();
            ++cycles;
        }
        cpu.push_back(cpuSeconds() - start);
        if (entries(slot.spool.path()) != 0 || entries(slot.pdf.path()) != count)
            qFatal("the folder was not emptied into %d PDF files", count);
        std::printf("%6d files: %8.2f s cpu, %d cycles, %.0f files/s cpu\n", count, cpu.back(), cycles,
            count / cpu.back());
    }
    if (cpu.size() > 1)
        std::printf("cpu ratio %d / %d files: %.1f (counts %.1f)\n", counts.back(), counts.front(),
            cpu.back() / cpu.front(), double(counts.back()) / counts.front());

    // Raw jobs to a print server queue that accepts them (and need not print them): how
    // many files a second leave the folder as accepted jobs.
    const QString rawPrinter = QString::fromLocal8Bit(qgetenv("QUILLMAR_BENCH_RAW_PRINTER"));
    if (!rawPrinter.isEmpty()) {
        Slot raw;
        raw.settings.slot(1)->setOutputMode(OutputMode::Raw);
        raw.settings.slot(1)->setPrinter(rawPrinter);
        writeFiles(raw.spool.path(), counts.front());
        QElapsedTimer wall;
        wall.start();
        raw.manager.ProcessSpoolers();
        const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        if (entries(raw.spool.path()) != 0)
            qFatal("the raw slot did not empty its folder");
        std::printf("raw jobs to %s: %d files in %.2f s wall, %.0f files/s (target >= 200)\n",
            qPrintable(rawPrinter), counts.front(), seconds, counts.front() / seconds);
    }

    Slot polling;
    polling.settings.SetPolling(true);
    polling.settings.SetInterval(1000);
    polling.manager.SetRunning(true);
    QElapsedTimer wall;
    wall.start();
    writeFiles(polling.spool.path(), 10);
    qint64 firstGone = -1;
    while (entries(polling.spool.path()) > 0 && wall.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (firstGone < 0 && entries(polling.spool.path()) < 10)
            firstGone = wall.elapsed();
    }
    const qint64 empty = wall.elapsed();
    std::printf("polling, burst of 10 files: first printed after %.2f s (settle + polling wait), "
                "all 10 within %.2f s of the first (target < 3 s)\n",
        static_cast<double>(firstGone) / 1000, static_cast<double>(empty - firstGone) / 1000);
    if (entries(polling.pdf.path()) != 10)
        qFatal("the burst did not become 10 PDF files");
    return 0;
}
