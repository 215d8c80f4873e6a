/*
 * Binds the platform spooler interface to CUPS. The system spooler is a CupsPrintSpooler for the
 * address, and an address counts as a print server when parseCupsAddress accepts it.
 */
#include "platform/SystemPrintSpooler.h"

#include "platform/cups/CupsPrintSpooler.h"

namespace quillmar::platform {

std::unique_ptr<PrintSpooler> makeSystemPrintSpooler(const std::string& address)
{
    return std::make_unique<CupsPrintSpooler>(address);
}

bool isPrintServerAddress(const std::string& address)
{
    return parseCupsAddress(address, 0).has_value();
}

// This Dutch message is for a raw queue, which cannot print a PDF.
std::string FailureWords::noPdfOnPaper(const std::string& printer)
{
    return "printer " + printer
        + " drukt geen PDF af (een raw-wachtrij zonder stuurprogramma); kies een printer met "
          "stuurprogramma of \"Direct afdrukken\"";
}

} // namespace quillmar::platform
