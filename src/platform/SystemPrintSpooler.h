#pragma once

#include "platform/PrintSpooler.h"

#include <memory>
#include <string>

namespace quillmar::platform {

// The print spooler of this platform. address names its print server as "host[:port]"
// (an IPv6 address in brackets); empty is the server the system is set up for (on Linux
// and macOS the CUPS server named by CUPS_SERVER or the client settings). A spooler on an
// address that names no server finds no server.
std::unique_ptr<PrintSpooler> makeSystemPrintSpooler(const std::string& address = {});

// Whether a text names a print server for makeSystemPrintSpooler.
bool isPrintServerAddress(const std::string& address);

} // namespace quillmar::platform
