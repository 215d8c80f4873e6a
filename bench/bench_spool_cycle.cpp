// One spooler cycle over a folder of 10,000 finished spool files: every file is listed,
// matched against the mask and given the readiness test (an exclusive open), and the first
// is handed to an output path that prints nothing, so printing itself is not counted.
// Target: at most 100 ms per cycle.

#include "engine/SpoolFolder.h"
#include "platform/ExclusiveOpen.h"
#include "support/ManagerHarness.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int FileCount = 10000;

const TempDir& spoolFolder()
{
    static const TempDir folder = [] {
        TempDir dir;
        const QByteArray text(200, 'x');
        for (int i = 0; i < FileCount; ++i)
            dir.write(QStringLiteral("SP%1.TXT").arg(i, 5, 10, QLatin1Char('0')), text);
        return dir;
    }();
    return folder;
}

void oneCycle(benchmark::State& state)
{
    NoPrintServer server;
    ManagerHarness harness(server);
    harness.useSlot(1, spoolFolder().path());
    int handed = 0;
    harness.manager.setOutputPaths({ [&](Services&, const QString&, const QString&, int) {
                                        ++handed;
                                        return false; // "printing failed": the file stays for the next round
                                    },
        [](Services&, const QString&, const QString&, int, bool) { return false; } });
    for (auto _ : state)
        harness.manager.ProcessSpoolers();
    if (harness.settings.slot(1)->statusList().size() != FileCount || handed != state.iterations())
        state.SkipWithError("the cycle did not see every file");
    state.counters["files"] = FileCount;
}
BENCHMARK(oneCycle)->Unit(benchmark::kMillisecond);

// The parts of a cycle on their own: the listing, and the readiness tests.
void listingOnly(benchmark::State& state)
{
    const SpoolMask mask(QStringLiteral("SP*.*"));
    for (auto _ : state)
        benchmark::DoNotOptimize(listSpoolFolder(spoolFolder().path(), mask));
}
BENCHMARK(listingOnly)->Unit(benchmark::kMillisecond);

void readinessOnly(benchmark::State& state)
{
    const QList<SpoolEntry> entries
        = listSpoolFolder(spoolFolder().path(), SpoolMask(QStringLiteral("SP*.*")));
    for (auto _ : state) {
        const auto test = makeExclusiveOpenTest();
        int ready = 0;
        for (const SpoolEntry& e : entries)
            ready += test->opensExclusively(e.info.filesystemFilePath()) ? 1 : 0;
        benchmark::DoNotOptimize(ready);
    }
}
BENCHMARK(readinessOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
