#pragma once

#include <QStringList>

namespace quillmar::platform {
class PrintSpooler;
} // namespace quillmar::platform

namespace quillmar::core {

class Settings;
class SpoolerSlot;

// The installed printers and what each offers: fills the printer list that every slot's
// printer choice shows, and keeps each slot's paper and paper-source choices in line with
// the printer chosen for it.
class PrinterDiscovery
{
public:
    PrinterDiscovery(Settings& settings, platform::PrintSpooler& spooler);

    // Makes the settings read the printers through this object when they load (they fill
    // the printer list from them: an empty entry, then the names in sorted order), and has
    // every slot's choices follow its printer from now on.
    void install();

    // Refills FPrinters from the print server, local and connected printers, in the
    // server's order; empty when the server cannot be reached.
    void ReadPrinters();
    QStringList FPrinters() const { return m_printers; }

    // Replaces the slot's paper and paper-source choices by those of its printer (readable
    // names, sorted). An empty printer, or one that is not installed, leaves them as they were.
    void fillChoices(SpoolerSlot& slot);

private:
    Settings& m_settings;
    platform::PrintSpooler& m_spooler;
    QStringList m_printers;
};

} // namespace quillmar::core
