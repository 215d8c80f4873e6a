#include "shell/TrayProgram.h"

#include "core/Indicators.h"
#include "core/PrinterDiscovery.h"
#include "core/Settings.h"
#include "engine/SpoolManager.h"
#include "platform/SystemPrintSpooler.h"
#include "reportjobs/ReportJobs.h"
#include "shell/CommandLine.h"
#include "shell/SingleInstance.h"
#include "ui/AppIdentity.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/TrayShell.h"
#include "ui/designer/DefineReportDefinition.h"

#include <QApplication>
#include <QSystemTrayIcon>

int runTrayProgram(const CommandLine& commandLine, int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window hides into the tray; only "Afsluiten" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start shows the running copy's window and ends before it touches anything.
    SingleInstance instance(AppIdentity::instanceKey());
    if (!instance.claim())
        return 0;

    Settings settings(
        commandLine.settingsFile.isEmpty() ? Settings::defaultIniPath() : commandLine.settingsFile);
    Indicators indicators;
    MessageBoxMessages messages;
    std::unique_ptr<PrintSpooler> spooler = makeSystemPrintSpooler();
    SpoolManager manager(Services { settings, indicators, messages, *spooler });
    PrinterDiscovery printers(settings, *spooler);
    printers.install();
    // Report-definition jobs: printed by the cycle while "UseReport" is on, designed from
    // the tray menu.
    ReportJobs reportJobs(Services { settings, indicators, messages, *spooler });
    manager.setReportJobPrinter(makeReportJobPrinter(reportJobs));

    TrayShell shell(settings, indicators, manager, messages, QSystemTrayIcon::isSystemTrayAvailable());
    messages.setWindow(shell.window());
    instance.onRaiseRequested([&shell] { shell.acShowExecute(); });
    shell.onDefineReport([&shell, &reportJobs] {
        DefineReportDefinition(shell.window()->isVisible() ? shell.window() : nullptr, reportJobs);
    });

    shell.FormCreate(commandLine.autoStart);
    holdProgramMutex();
    return app.exec();
}
