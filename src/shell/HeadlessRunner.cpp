#include "shell/HeadlessRunner.h"

#include "platform/ReadinessProofs.h"
#include "shell/CommandLine.h"
#include "shell/HeadlessLog.h"
#include "shell/ProgramServices.h"
#include "shell/QuitOnSignal.h"
#include "shell/ReadinessReport.h"
#include "shell/SettingsLock.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace quillmar::shell {

int runHeadless(const CommandLine& commandLine, int argc, char** argv)
{
    // No display: formatted output still needs fonts and paint devices. The offscreen platform
    // provides them on Linux; on Windows it would look for fonts only in Qt's own (empty) font
    // folder, whereas the Windows platform uses the system's fonts and opens no window unasked.
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "windows");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    QuitOnSignal quitOnSignal;

    HeadlessLog log;
    // Before anything is set up beside a settings file that is not there.
    const QString settingsFile
        = commandLine.settingsFile.isEmpty() ? core::Settings::defaultIniPath() : commandLine.settingsFile;
    if (!QFileInfo::exists(settingsFile)) {
        // A service's administrator reads only the journal: name the file, and whether it was
        // the default place (see --help) that was looked at.
        const QString where = commandLine.settingsFile.isEmpty()
            ? QStringLiteral(" (de standaardplaats; geef een ander bestand met --settings)")
            : QString();
        log.showMessage(QStringLiteral("het instellingenbestand %1 ontbreekt%2; de printmanager start niet")
                            .arg(QFileInfo(settingsFile).absoluteFilePath(), where));
        return 1;
    }
    ProgramServices program(commandLine, log);
    if (const QString problem = program.settings.fileProblem(); !problem.isEmpty()) {
        log.showMessage(problem);
        return 1;
    }
    SettingsLock lock(program.settings);
    if (!lock.claim()) {
        log.showMessage(lock.refusal());
        return 2;
    }
    try {
        program.settings.LoadSettings();
    } catch (const std::exception& e) {
        log.showMessage(QString::fromLocal8Bit(e.what()));
        return 1;
    }

    engine::SpoolManager& manager = program.manager;
    log.follow(manager.statusRows());
    QObject::connect(&manager, &engine::SpoolManager::printFailed, &log, &HeadlessLog::printFailed);
    QObject::connect(&manager, &engine::SpoolManager::folderNotice, &log, &HeadlessLog::printFailed);
    QObject::connect(&program.history, &engine::JobHistory::appended, &log, &HeadlessLog::historyLine);
    QObject::connect(&program.history, &engine::JobHistory::writeFailed, &log, &HeadlessLog::showMessage);
    // There is no tab to show, so name the slot that was refused.
    QObject::connect(&manager, &engine::SpoolManager::startRefused, &log,
        [&log](int slot, const QString& message) { log.slotMessage(slot, message); });

    manager.SetRunning(true);
    if (!manager.IsRunning())
        return 1;
    log.showMessage(QStringLiteral("gestart"));
    for (const auto& [slot, line] : readinessReport(program.settings, manager, platform::readinessProofs()))
        log.slotMessage(slot, line);
    const int code = app.exec();
    manager.SetRunning(false);
    log.showMessage(QStringLiteral("gestopt"));
    return code;
}

} // namespace quillmar::shell
