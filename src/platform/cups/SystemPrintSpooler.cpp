#include "platform/SystemPrintSpooler.h"

#include "platform/cups/CupsPrintSpooler.h"

std::unique_ptr<PrintSpooler> makeSystemPrintSpooler(const std::string& address)
{
    return std::make_unique<CupsPrintSpooler>(address);
}

bool isPrintServerAddress(const std::string& address)
{
    return parseCupsAddress(address, 0).has_value();
}
