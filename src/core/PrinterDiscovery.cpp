/*
 * Connects the settings to the print spooler. install gives Settings a reader that refreshes the
 * cached printer names and returns them, and ties each slot's printerChanged signal to
 * fillChoices. fillChoices looks up the slot's printer in that cache without regard to case. It
 * then asks the spooler for that printer's paper sources and papers, using the spooler's own
 * spelling of the name.
 */
#include "core/PrinterDiscovery.h"

#include "core/Settings.h"
#include "platform/PrintSpooler.h"

#include <algorithm>

namespace quillmar::core {

namespace {

// Turns spooler items into names without duplicates, sorted without regard to case: "Tray 2",
// "auto", "Tray 2" become "auto", "Tray 2".
template <typename Item> QStringList sortedNames(const std::vector<Item>& items)
{
    QStringList names;
    for (const Item& item : items)
        names << QString::fromStdString(item.name);
    names.removeDuplicates();
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

} // namespace

PrinterDiscovery::PrinterDiscovery(Settings& settings, platform::PrintSpooler& spooler)
    : m_settings(settings)
    , m_spooler(spooler)
{ }

void PrinterDiscovery::install()
{
    m_settings.setPrinterReader([this] {
        ReadPrinters();
        return m_printers;
    });
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        SpoolerSlot* slot = m_settings.slot(n);
        // The slot is the connection's context object, so the connection ends with the slot; the
        // lambda also uses this, which must therefore outlive the slots' signals.
        QObject::connect(slot, &SpoolerSlot::printerChanged, slot, [this, slot] { fillChoices(*slot); });
    }
}

void PrinterDiscovery::ReadPrinters()
{
    m_printers.clear();
    for (const std::string& name : m_spooler.printerNames())
        m_printers << QString::fromStdString(name);
}

void PrinterDiscovery::fillChoices(SpoolerSlot& slot)
{
    const QString chosen = slot.printer();
    const auto installed = std::find_if(m_printers.begin(), m_printers.end(),
        [&](const QString& name) { return name.compare(chosen, Qt::CaseInsensitive) == 0; });
    // Only names in the last list read count, so before the first ReadPrinters this returns
    // without change.
    if (chosen.isEmpty() || installed == m_printers.end())
        return;
    const std::string name = installed->toStdString();
    try {
        // Both lists are fetched before either is set, so a failure on the second leaves both
        // choices untouched.
        const QStringList sources = sortedNames(m_spooler.paperSources(name));
        const QStringList papers = sortedNames(m_spooler.papers(name));
        slot.setBinChoices(sources);
        slot.setPaperChoices(papers);
    } catch (const platform::PrintError&) {
        // A printer that cannot be asked keeps the lists it had.
    }
}

} // namespace quillmar::core
