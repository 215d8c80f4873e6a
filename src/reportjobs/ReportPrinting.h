#pragma once

#include "reportjobs/ReportLayout.h"
#include "reportjobs/ReportValues.h"

#include <string>

namespace quillmar::platform {
class PrintSpooler;
} // namespace quillmar::platform

namespace quillmar::reportjobs {

// The printer a report goes to: the job's printer when the print server has it, else the
// layout's own printer (when the layout names one), else the print server's default
// destination; with none of these the job's printer after all, so that the print server's
// error names what is missing.
std::string ChooseReportPrinter(
    platform::PrintSpooler& spooler, const std::string& jobPrinter, const LayoutPageSetup& page);

// Prints a report as one job named jobName on the printer's paper that matches the layout's.
// Throws PrintError when the printer cannot take laid-out pages or refuses the job.
void PrintReport(platform::PrintSpooler& spooler, const ReportLayout& layout, const ReportValues& values,
    const std::string& printer, const std::string& jobName);

} // namespace quillmar::reportjobs
