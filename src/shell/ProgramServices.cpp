/*
 * Builds the services in the order of the header's members: settings first, because the spooler's
 * print server and the history's path are read from them, and the spooler before the printer lists
 * and the manager that use it. The body then links the history, printer discovery and the
 * report-job printer to the manager.
 */
#include "shell/ProgramServices.h"

#include "core/Services.h"
#include "engine/SlotJobRequest.h"
#include "platform/SystemPrintSpooler.h"
#include "shell/CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace quillmar::shell {

namespace {

QString settingsPathOf(const CommandLine& commandLine)
{
    return commandLine.settingsFile.isEmpty() ? core::Settings::defaultIniPath() : commandLine.settingsFile;
}

// The print server named on the command line, else the one of the settings file, else the
// system's.
std::string printServerOf(const CommandLine& commandLine, const core::Settings& settings)
{
    if (!commandLine.printServer.isEmpty())
        return commandLine.printServer.toStdString();
    // An empty value leaves the choice to the system's spooler.
    return settings.readValue("Algemeen", "Printserver", {});
}

} // namespace

ProgramServices::ProgramServices(const CommandLine& commandLine, core::UserMessages& messages)
    : settings(settingsPathOf(commandLine), commandLine.stateFolder)
    , spooler(platform::makeSystemPrintSpooler(printServerOf(commandLine, settings)))
    , printers(settings, *spooler)
    , manager(core::Services { settings, indicators, messages, *spooler })
    , reportJobs(engine::LiveOutputPorts(core::Services { settings, indicators, messages, *spooler }),
          QFileInfo(settings.iniPath()).absolutePath())
    , history(QDir(settings.stateFolder()).filePath(engine::JobHistory::FileName))
{
    history.follow(manager);
    printers.install();
    manager.setReportJobPrinter(reportjobs::makeReportJobPrinter(reportJobs));
}

ProgramServices::~ProgramServices()
{
    // Runs before any member is destroyed; otherwise reportJobs and history, declared after the
    // manager, would be destroyed first.
    manager.shutdown();
}

} // namespace quillmar::shell
