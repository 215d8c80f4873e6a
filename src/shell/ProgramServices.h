#pragma once

#include "core/Indicators.h"
#include "core/PrinterDiscovery.h"
#include "core/Settings.h"
#include "engine/JobHistory.h"
#include "engine/SpoolManager.h"
#include "platform/PrintSpooler.h"
#include "reportjobs/ReportJobs.h"

#include <memory>

namespace quillmar::core {
class UserMessages;
} // namespace quillmar::core

namespace quillmar::shell {

struct CommandLine;

// What the tray program and the headless run both work with: the settings named on the
// command line, the system's print spooler with the printer lists read from it, and the
// spooler cycle printing report-definition jobs through the job report, and the job history.
class ProgramServices
{
public:
    ProgramServices(const CommandLine& commandLine, core::UserMessages& messages);
    // Ends a running job (and records its outcome) while the report set and the history it
    // may use are still there.
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    core::Settings settings;
    core::Indicators indicators;
    const std::unique_ptr<platform::PrintSpooler> spooler;
    core::PrinterDiscovery printers;
    engine::SpoolManager manager;
    reportjobs::ReportJobs reportJobs;
    // Every outcome of the manager, beside the settings file.
    engine::JobHistory history;
};

} // namespace quillmar::shell
