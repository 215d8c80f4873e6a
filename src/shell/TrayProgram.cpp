#include "shell/TrayProgram.h"

#include "shell/CommandLine.h"
#include "shell/ProgramServices.h"
#include "shell/SettingsLock.h"
#include "shell/SingleInstance.h"
#include "ui/AppIdentity.h"
#include "ui/AutoStartEntry.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/QtDutchTexts.h"
#include "ui/TrayShell.h"
#include "ui/designer/DefineReportDefinition.h"

#include <QApplication>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace quillmar::shell {

int runTrayProgram(const CommandLine& commandLine, int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window hides into the tray; only "Afsluiten" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    const ui::QtDutchTexts dutch;

    // A second start shows the running copy's window and ends before it touches anything.
    SingleInstance instance(ui::AppIdentity::instanceKey());
    if (!commandLine.designFile.isEmpty())
        instance.setFileToOpen(QFileInfo(commandLine.designFile).absoluteFilePath());
    if (!instance.claim()) {
        std::fprintf(stderr, "quillmar: %s\n",
            qPrintable(QStringLiteral("Quillmar draait al; het venster van de draaiende printmanager "
                                      "wordt getoond en deze start stopt")));
        return 2;
    }

    ui::MessageBoxMessages messages;
    // Report-definition jobs are printed by the cycle while "UseReport" is on and designed
    // from the tray menu.
    ProgramServices program(commandLine, messages);
    // Nor may a copy under another name, or a headless run, work on the same settings.
    if (const QString problem = program.settings.fileProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "quillmar: %s\n", qPrintable(problem));
        return 1;
    }
    SettingsLock lock(program.settings);
    if (!lock.claim()) {
        // Started from the menu, nobody reads standard error: the refusal shows in a window.
        // The start at login stays quiet about it (the manager it found runs).
        std::fprintf(stderr, "quillmar: %s\n", qPrintable(lock.refusal()));
        if (!commandLine.autoStart)
            messages.showMessage(lock.refusal());
        return 2;
    }

    ui::TrayShell shell(program.settings, program.indicators, program.manager, messages,
        QSystemTrayIcon::isSystemTrayAvailable());
    messages.setWindow(shell.window());
    shell.setHistory(&program.history);
    instance.onRaiseRequested([&shell] { shell.acShowExecute(); });
    // The designer's window waits for the user; the request it came with is answered first.
    const auto openInDesigner = [&shell, &program](const QString& file) {
        QTimer::singleShot(0, &shell, [&shell, &program, file] {
            ui::OpenInDesigner(
                shell.window()->isVisible() ? shell.window() : nullptr, program.reportJobs, file);
        });
    };
    instance.onOpenRequested(openInDesigner);
    shell.onDefineReport([&shell, &program] {
        ui::DefineReportDefinition(
            shell.window()->isVisible() ? shell.window() : nullptr, program.reportJobs);
    });

    // "Automatisch opstarten" also starts the program at the next login.
    const ui::AutoStartEntry loginEntry(program.settings, messages, QCoreApplication::applicationFilePath());

    shell.FormCreate(commandLine.autoStart);
    holdProgramMutex();
    // A layout file named on the command line opens once the program runs.
    if (!commandLine.designFile.isEmpty())
        openInDesigner(commandLine.designFile);
    return app.exec();
}

} // namespace quillmar::shell
