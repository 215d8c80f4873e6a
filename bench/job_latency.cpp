// job_latency: how long the manager's event loop (the window, the tray menu) waits while a
// big raw job prints.
//
//   job_latency PRINTER MEGABYTES
//
// A timer ticks every 10 ms on the manager's thread while a spool file of MEGABYTES goes to
// PRINTER twice: once through the spooler cycle, whose jobs run on the job thread, and
// once the way the cycle printed before, on the manager's own thread (the peer). For each
// it shows how long the job took and the longest and 99th-percentile wait between two
// ticks beyond their 10 ms; the target for the cycle is a longest wait under 100 ms. Exits
// 1 when the cycle's job did not print or its file did not go.

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/SlotJobRequest.h"
#include "engine/SpoolManager.h"
#include "output/RawPrinter.h"
#include "platform/SystemPrintSpooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

class SilentMessages : public UserMessages
{
public:
    void showMessage(const QString&) override { }
};

void writeSpoolFile(const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the spool file");
    QByteArray block;
    while (block.size() < 1024 * 1024 - 82)
        block += QByteArray(80, 'x') + "\r\n";
    block += QByteArray(1024 * 1024 - block.size(), '\n');
    for (qint64 i = 0; i < megabytes; ++i) {
        if (file.write(block) != block.size())
            qFatal("cannot write the spool file");
    }
}

struct Waits
{
    double jobMs = 0;
    double longestMs = 0;
    double p99Ms = 0;
};

// Runs start() from the event loop and measures the ticks until finished() holds.
Waits measure(const std::function<void()>& start, const std::function<bool()>& finished)
{
    std::vector<double> late;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = clock.nsecsElapsed();
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        late.push_back(std::max(0.0, static_cast<double>(now - lastTick) / 1e6 - 10.0));
        lastTick = now;
        if (finished())
            loop.quit();
    });
    ticks.start(10);
    QElapsedTimer job;
    QTimer::singleShot(0, [&] {
        job.start();
        start();
    });
    loop.exec();
    Waits waits;
    waits.jobMs = static_cast<double>(job.nsecsElapsed()) / 1e6;
    std::sort(late.begin(), late.end());
    waits.longestMs = late.empty() ? 0 : late.back();
    waits.p99Ms = late.empty() ? 0 : late[late.size() * 99 / 100];
    return waits;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: job_latency PRINTER MEGABYTES\n");
        return 2;
    }
    const QString printer = QString::fromLocal8Bit(argv[1]);
    const qint64 megabytes = QByteArray(argv[2]).toLongLong();

    QTemporaryDir spool;
    QTemporaryDir settingsDir;
    Settings settings(settingsDir.filePath(QStringLiteral("Quillmar.ini")));
    Indicators indicators;
    SilentMessages messages;
    const std::unique_ptr<PrintSpooler> spooler = makeSystemPrintSpooler();
    Services services { settings, indicators, messages, *spooler };
    SpoolManager manager(services);
    for (int n = 2; n <= Settings::SlotCount; ++n)
        settings.slot(n)->setActive(false);
    SpoolerSlot& slot = *settings.slot(1);
    slot.setFolder(spool.path());
    slot.setPrinter(printer);
    slot.setOutputMode(OutputMode::Raw);
    slot.setActive(true);
    settings.SetPolling(true);

    const QString path = QDir(spool.path()).filePath(QStringLiteral("SP0001.TXT"));
    writeSpoolFile(path, megabytes);
    bool printed = false;
    QObject::connect(&manager, &SpoolManager::jobFinished,
        [&](const JobOutcome& outcome) { printed = outcome.result == JobOutcome::Result::Printed; });
    const Waits cycle = measure([&] { manager.SetRunning(true); }, [&] { return !manager.cycleRunning(); });
    manager.SetRunning(false);
    if (!printed || QFile::exists(path)) {
        std::fprintf(stderr, "FAILED: the cycle's job did not print, or its file stayed\n");
        return 1;
    }

    writeSpoolFile(path, megabytes);
    bool done = false;
    const Waits peer = measure(
        [&] {
            PrintRaw(SlotJobRequest(settings, 1, printer), path, LiveOutputPorts(services));
            done = true;
        },
        [&] { return done; });

    std::printf("raw job of %lld MB          job took   longest wait   99%% of waits\n", megabytes);
    std::printf("  on the job thread      %8.0f ms  %10.1f ms  %10.1f ms\n", cycle.jobMs, cycle.longestMs,
        cycle.p99Ms);
    std::printf(
        "  on the manager's thread%8.0f ms  %10.1f ms  %10.1f ms\n", peer.jobMs, peer.longestMs, peer.p99Ms);
    std::printf("longest wait: %.4f of the peer's; job time: %.2f of the peer's; target: longest wait < 100 "
                "ms (%s)\n",
        cycle.longestMs / std::max(peer.longestMs, 0.001), cycle.jobMs / std::max(peer.jobMs, 0.001),
        cycle.longestMs < 100 ? "met" : "NOT met");
    return 0;
}
