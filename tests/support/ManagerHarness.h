#pragma once

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/SpoolManager.h"
#include "platform/PrintSpooler.h"
#include "support/TempDir.h"

#include <QStringList>

// Messages the program would show, kept for the test to read.
class RecordedMessages : public UserMessages
{
public:
    void showMessage(const QString& text) override { texts.append(text); }
    QStringList texts;
};

// A print server for tests whose output paths never reach one: refuses every job.
class NoPrintServer : public PrintSpooler
{
public:
    std::vector<std::string> printerNames() override { return {}; }
    std::vector<Paper> papers(const std::string&) override { return {}; }
    std::vector<PaperSource> paperSources(const std::string&) override { return {}; }
    std::unique_ptr<PrintJob> startJob(const std::string&, const std::string&, const JobOptions&) override;
};

// A spool manager with its own settings file in a temporary folder, all slots inactive.
class ManagerHarness
{
public:
    explicit ManagerHarness(PrintSpooler& spooler);

    // Makes slot n active on the folder with the printer and output mode.
    SpoolerSlot& useSlot(int n, const QString& folder, const QString& printer = QStringLiteral("Printer"),
        OutputMode mode = OutputMode::Raw);
    QStringList statuses(int n) const;
    QStringList files(int n) const;
    int cycles() const { return m_cycles; }

    TempDir settingsDir;
    Settings settings;
    Indicators indicators;
    RecordedMessages messages;
    SpoolManager manager;

private:
    int m_cycles = 0;
};
