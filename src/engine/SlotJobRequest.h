#pragma once

#include "core/Services.h"
#include "output/JobRequest.h"

#include <QString>

#include <string>

namespace quillmar::core {
class Settings;
} // namespace quillmar::core

namespace quillmar::engine {

// The job that the slot's settings describe now, for the printer: its output mode, page
// setup, text options (code page and emulation parsed from their stored words), PDF folder
// and whether report-definition jobs come first, with the escape-code table given. Made on
// the settings' thread. A slot outside 1 to 5 gives the defaults (raw, A4 portrait in
// Courier New 11, the platform's temporary folder for PDF files).
output::JobRequest SlotJobRequest(
    const core::Settings& settings, int slot, const QString& printer, std::string escapeTable);
// The same with the table as the settings file has it now (see EnsureEscapeTable).
output::JobRequest SlotJobRequest(core::Settings& settings, int slot, const QString& printer);

// The PDF folder of the slot, or the default one outside 1 to 5.
QString SlotPdfFolder(const core::Settings& settings, int slot);

// The output's ports for a job run on the settings' own thread: the live spooler and
// messages, and the "Debug" flag of the live settings.
output::OutputPorts LiveOutputPorts(const core::Services& services);

} // namespace quillmar::engine
