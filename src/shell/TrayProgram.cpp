#include "shell/TrayProgram.h"

#include "shell/CommandLine.h"
#include "shell/ProgramServices.h"
#include "shell/SingleInstance.h"
#include "ui/AppIdentity.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/QtDutchTexts.h"
#include "ui/TrayShell.h"
#include "ui/designer/DefineReportDefinition.h"

#include <QApplication>
#include <QSystemTrayIcon>

int runTrayProgram(const CommandLine& commandLine, int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window hides into the tray; only "Afsluiten" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    const QtDutchTexts dutch;

    // A second start shows the running copy's window and ends before it touches anything.
    SingleInstance instance(AppIdentity::instanceKey());
    if (!instance.claim())
        return 0;

    MessageBoxMessages messages;
    // Report-definition jobs are printed by the cycle while "UseReport" is on and designed
    // from the tray menu.
    ProgramServices program(commandLine, messages);

    TrayShell shell(program.settings, program.indicators, program.manager, messages,
        QSystemTrayIcon::isSystemTrayAvailable());
    messages.setWindow(shell.window());
    shell.setHistory(&program.history);
    instance.onRaiseRequested([&shell] { shell.acShowExecute(); });
    shell.onDefineReport([&shell, &program] {
        DefineReportDefinition(shell.window()->isVisible() ? shell.window() : nullptr, program.reportJobs);
    });

    shell.FormCreate(commandLine.autoStart);
    holdProgramMutex();
    return app.exec();
}
