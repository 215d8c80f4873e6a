#pragma once

#include "core/Services.h"

#include <QString>

// Sends a spool file unchanged (but for the CR LF CR repair) to a printer as a raw job named
// "Quillmar manager spooler <slot>". Answers true when the whole job was accepted; throws
// PrintError with the user's text otherwise.
bool PrintRaw(Services& services, const QString& printer, const QString& path, int slot);
