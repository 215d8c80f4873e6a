// spool_cycle: how long one spooler cycle takes over a folder of finished spool files.
//
//   spool_cycle [FILES] [ROUNDS]    (default 10000, 15)
//
// Every file is listed, matched against the mask, opened once and given the readiness test
// (nobody else holds it open). A first cycle, not measured, hands every file to an output
// path that prints nothing and answers "failed"; the files then wait for a retry that the
// manager's stopped clock never brings, so the measured cycles do the looking alone.
// Target: at most 100 ms for 10,000 files. The figures are medians; wall time and the
// process's CPU time are both shown, since other work on the machine stretches the first.

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/SpoolManager.h"
#include "engine/SpoolMask.h"
#include "platform/ExclusiveOpen.h"
#include "platform/SpoolDirectory.h"
#include "platform/SystemPrintSpooler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const char* what, int rounds, const std::function<void()>& work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        const double cpuStart = cpuMs();
        timer.start();
        work();
        wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
    std::printf("%-22s %8.1f ms wall %8.1f ms cpu\n", what, median(wall), median(cpu));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int files = args.size() > 1 ? args[1].toInt() : 10000;
    const int rounds = args.size() > 2 ? args[2].toInt() : 15;

    QTemporaryDir folder;
    const QByteArray text(200, 'x');
    for (int i = 0; i < files; ++i) {
        QFile file(folder.filePath(QStringLiteral("SP%1.TXT").arg(i, 5, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the spool files");
    }

    QTemporaryDir settingsDir;
    Settings settings(settingsDir.filePath(QStringLiteral("Quillmar.ini")));
    Indicators indicators;
    SilentMessages messages;
    const auto spooler = makeSystemPrintSpooler();
    SpoolManager manager(Services { settings, indicators, messages, *spooler });
    SpoolerSlot& slot = *settings.slot(1);
    slot.setFolder(folder.path());
    slot.setPrinter(QStringLiteral("nothing"));
    slot.setActive(true);
    int handed = 0;
    manager.setOutputPaths({ [&](const JobRequest&, const SpoolFile&, const OutputPorts&) {
                                ++handed;
                                return false;
                            },
        [](const JobRequest&, const SpoolFile&, const OutputPorts&) { return false; } });

    manager.setClock([] { return qint64(0); });
    manager.ProcessSpoolers();
    if (handed != files)
        qFatal("the first cycle did not hand every file over");

    std::printf("one cycle over %d finished spool files, %d rounds\n", files, rounds);
    measure("cycle", rounds, [&] { manager.ProcessSpoolers(); });
    if (manager.statusRows().rows(1).size() != files || handed != files)
        qFatal("the cycle did not see every file, or tried one again");

    const SpoolMask mask(settings.GetScoop());
    const auto listed = [&] {
        QList<SpoolDirectory::Entry> matching;
        if (const std::optional<SpoolDirectory> dir = SpoolDirectory::open(folder.path())) {
            for (const SpoolDirectory::Entry& entry : dir->entries()) {
                if (mask.matches(QFile::decodeName(entry.name)))
                    matching.append(entry);
            }
        }
        return matching;
    };
    measure("  listing alone", rounds, [&] { listed(); });
    const std::optional<SpoolDirectory> dir = SpoolDirectory::open(folder.path());
    const QList<SpoolDirectory::Entry> entries = listed();
    measure("  readiness alone", rounds, [&] {
        const auto test = makeExclusiveOpenTest();
        for (const SpoolDirectory::Entry& entry : entries) {
            const SpoolFile file = dir->openFile(entry.name);
            if (file.isOpen())
                test->heldByOthers(file.handle());
        }
    });
    return 0;
}
