/*
 * Assembles the tray program's parts for GUI tests in member declaration order: the services, then
 * a manager and printer discovery built on them, then a history file beside the settings file. The
 * constructor installs discovery and makes the history follow the manager. makeShell connects the
 * shell's quit, notice and close-question callbacks to fixture counters and lists. formCreate
 * makes the shell if needed and then creates its window.
 */
#include "ShellFixture.h"

using namespace quillmar::platform;
using namespace quillmar::engine;
using namespace quillmar::ui;

ShellFixture::ShellFixture(std::unique_ptr<PrintSpooler> spooler)
    : services(std::move(spooler))
    , manager(services.services())
    , printers(services.settings, *services.spooler)
    , history(JobHistory::besideSettings(services.settings.iniPath()))
{
    printers.install();
    history.follow(manager);
    // Each save counts once and stops the manager before the change is applied.
    settings.setStopHook([this] {
        ++saves;
        manager.stopForChange();
    });
}

ShellFixture::~ShellFixture()
{
    // The shell is destroyed in the destructor body, before any other member is destroyed.
    shell.reset();
}

void ShellFixture::makeShell(bool trayAvailable)
{
    shell = std::make_unique<TrayShell>(settings, indicators, manager, messages, trayAvailable);
    shell->onQuit([this] { ++quits; });
    shell->setHistory(&history);
    shell->onNotice([this](const QString& text) { notices.append(text); });
    shell->setCloseQuestion([this] {
        ++questions;
        return answerYes;
    });
}

void ShellFixture::formCreate(bool autoStartSwitch)
{
    if (!shell)
        makeShell();
    shell->FormCreate(autoStartSwitch);
}

void ShellFixture::startPolling()
{
    settings.SetPolling(true);
    manager.SetRunning(true);
    ASSERT_TRUE(manager.IsRunning());
    // The saves made by starting are forgotten, so tests count only their own.
    saves = 0;
}
