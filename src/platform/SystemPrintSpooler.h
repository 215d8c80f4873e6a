#pragma once

#include "platform/PrintSpooler.h"

#include <memory>

// The print spooler of this platform, talking to the print server the system is set up
// for (on Linux and macOS the CUPS server named by CUPS_SERVER or the client settings).
std::unique_ptr<PrintSpooler> makeSystemPrintSpooler();
