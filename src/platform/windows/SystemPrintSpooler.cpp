#include "platform/SystemPrintSpooler.h"

#include "platform/windows/WinspoolPrintSpooler.h"

#include <algorithm>
#include <cctype>

std::unique_ptr<PrintSpooler> makeSystemPrintSpooler(const std::string& address)
{
    return std::make_unique<WinspoolPrintSpooler>(address);
}

// A Windows print server is named by its host name (the part after \\).
bool isPrintServerAddress(const std::string& address)
{
    return !address.empty() && address.size() <= 255
        && std::all_of(address.begin(), address.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
           });
}

std::string FailureWords::noPdfOnPaper(const std::string& printer)
{
    return "opgemaakt afdrukken op papier (RTF) kan op Windows nog niet (printer " + printer
        + "); kies \"Direct afdrukken\" of \"PDF-bestand\"";
}
