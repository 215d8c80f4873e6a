#include "platform/SystemPrintSpooler.h"

#include "platform/windows/WinspoolPrintSpooler.h"

#include <algorithm>
#include <cctype>

namespace quillmar::platform {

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

// Every Windows printer paints laid-out pages through its driver (see the paper job), so a
// refusal names only the printer.
std::string FailureWords::noPdfOnPaper(const std::string& printer)
{
    return "printer " + printer
        + " neemt geen opgemaakte pagina's aan; kies \"Direct afdrukken\" of \"PDF-bestand\"";
}

} // namespace quillmar::platform
