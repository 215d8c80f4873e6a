/*
 * Builds a spool manager on test services with every slot switched off, lets a test switch slots
 * on, and reads back the current status rows of a slot.
 */
#include "support/ManagerHarness.h"

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::engine;

ManagerHarness::ManagerHarness(std::unique_ptr<PrintSpooler> printSpooler)
    : TestServices(std::move(printSpooler))
    , manager(services())
{
    // Slots are numbered from 1 to SlotCount; all start inactive, so only slots set up through
    // useSlot take part.
    for (int n = 1; n <= Settings::SlotCount; ++n)
        settings.slot(n)->setActive(false);
    // Counts finished cycles, so tests can wait for the manager to go round.
    QObject::connect(&manager, &SpoolManager::cycleFinished, [this] { ++m_cycles; });
}

SpoolerSlot& ManagerHarness::useSlot(int n, const QString& folder, const QString& printer, OutputMode mode)
{
    SpoolerSlot& slot = *settings.slot(n);
    slot.setFolder(folder);
    slot.setPrinter(printer);
    slot.setOutputMode(mode);
    slot.setActive(true);
    return slot;
}

QList<FileState> ManagerHarness::statuses(int n) const
{
    QList<FileState> states;
    for (const StatusRow& row : manager.statusRows().rows(n)) {
        if (!row.past)
            states.append(row.state);
    }
    return states;
}

QStringList ManagerHarness::files(int n) const
{
    QStringList names;
    for (const StatusRow& row : manager.statusRows().rows(n)) {
        if (!row.past)
            names.append(row.file);
    }
    return names;
}
