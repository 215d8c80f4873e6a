#include "shell/ProgramServices.h"

#include "core/Services.h"
#include "platform/SystemPrintSpooler.h"
#include "shell/CommandLine.h"

namespace {

QString settingsPathOf(const CommandLine& commandLine)
{
    return commandLine.settingsFile.isEmpty() ? Settings::defaultIniPath() : commandLine.settingsFile;
}

} // namespace

ProgramServices::ProgramServices(const CommandLine& commandLine, UserMessages& messages)
    : settings(settingsPathOf(commandLine))
    , spooler(makeSystemPrintSpooler())
    , printers(settings, *spooler)
    , manager(Services { settings, indicators, messages, *spooler })
    , reportJobs(Services { settings, indicators, messages, *spooler })
    , history(JobHistory::besideSettings(settings.iniPath()))
{
    history.follow(manager);
    printers.install();
    manager.setReportJobPrinter(makeReportJobPrinter(reportJobs));
}
