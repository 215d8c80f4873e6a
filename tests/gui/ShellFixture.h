#pragma once

#include "core/PrinterDiscovery.h"
#include "engine/JobHistory.h"
#include "engine/SpoolManager.h"
#include "platform/PrintSpooler.h"
#include "support/TestServices.h"
#include "ui/MainWindow.h"
#include "ui/TrayShell.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The tray program's parts as the program puts them together, on a settings file in a
// temporary folder, with the system's print spooler (the private print server under
// scripts/test). Saves are counted (every save stops the manager first), closing is
// recorded instead of ending the test program, and the close question answers as told.
class ShellFixture : public testing::Test
{
protected:
    // spooler: the print server; the system's (the private one under scripts/test) by default.
    explicit ShellFixture(std::unique_ptr<quillmar::platform::PrintSpooler> spooler = {});
    ~ShellFixture() override;

    // Writes the settings file before the shell is made.
    void writeSettings(const QByteArray& ini) { dir.write(QStringLiteral("Quillmar.ini"), ini); }
    QByteArray settingsFile() const { return dir.read(QStringLiteral("Quillmar.ini")); }
    // Makes the shell; trayAvailable tells it whether a tray holds the program.
    void makeShell(bool trayAvailable = true);
    // Window creation as the program does it, with or without the automatic-start switch.
    void formCreate(bool autoStartSwitch = false);

    quillmar::ui::MainWindow& window() { return *shell->window(); }
    template <typename W> W* widget(const QString& name)
    {
        W* w = window().findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Starts the manager without validating slots (polling on), as a user would with
    // "Continu" ticked, and forgets the saves that took.
    void startPolling();

    TestServices services;
    TempDir& dir = services.dir;
    quillmar::core::Settings& settings = services.settings;
    quillmar::core::Indicators& indicators = services.indicators;
    RecordingMessages& messages = services.messages;
    quillmar::engine::SpoolManager manager;
    quillmar::core::PrinterDiscovery printers;
    // The job history beside the settings file, as the program keeps it.
    quillmar::engine::JobHistory history;
    std::unique_ptr<quillmar::ui::TrayShell> shell;
    // The tray's notices (balloons), recorded instead of shown.
    QStringList notices;
    int saves = 0;
    int quits = 0;
    bool answerYes = false;
    int questions = 0;
};
