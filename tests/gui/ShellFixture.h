#pragma once

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/SpoolManager.h"
#include "platform/PrintSpooler.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/TrayShell.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Messages collected instead of shown.
class RecordedMessages : public UserMessages
{
public:
    void showMessage(const QString& text) override { texts << text; }
    QStringList texts;
};

// A print server without printers, for tests that are not about printers.
class NoPrinters : public PrintSpooler
{
public:
    std::vector<std::string> printerNames() override { return {}; }
    std::vector<Paper> papers(const std::string&) override { return {}; }
    std::vector<PaperSource> paperSources(const std::string&) override { return {}; }
    std::unique_ptr<PrintJob> startJob(const std::string&, const std::string&, const JobOptions&) override
    {
        throw PrintError("Printer is niet (meer) aanwezig");
    }
};

// The tray program's parts as the program puts them together, on a settings file in a
// temporary folder. Saves are counted (every save stops the manager first), closing is
// recorded instead of ending the test program, and the close question answers as told.
class ShellFixture : public testing::Test
{
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Writes the settings file before the shell is made.
    void writeSettings(const QByteArray& ini) { dir.write(QStringLiteral("Quillmar.ini"), ini); }
    QByteArray settingsFile() const { return dir.read(QStringLiteral("Quillmar.ini")); }
    // Makes the shell; trayAvailable tells it whether a tray holds the program.
    void makeShell(bool trayAvailable = true);
    // Window creation as the program does it, with or without the automatic-start switch.
    void formCreate(bool autoStartSwitch = false);

    MainWindow& window() { return *shell->window(); }
    template <typename W> W* widget(const QString& name)
    {
        W* w = window().findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Starts the manager without validating slots (polling on), as a user would with
    // "Continu" ticked, and forgets the saves that took.
    void startPolling();

    TempDir dir;
    Settings settings;
    Indicators indicators;
    RecordedMessages messages;
    NoPrinters spooler;
    SpoolManager manager;
    std::unique_ptr<TrayShell> shell;
    int saves = 0;
    int quits = 0;
    bool answerYes = false;
    int questions = 0;
};
