#include "platform/SystemPrintSpooler.h"

#include "platform/cups/CupsPrintSpooler.h"

std::unique_ptr<PrintSpooler> makeSystemPrintSpooler()
{
    return std::make_unique<CupsPrintSpooler>();
}
