#pragma once

#include "core/Indicators.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "platform/PrintSpooler.h"

#include <QStringList>

// Services for tests that must never reach a printer (jobs ending before printing, design
// mode): a print server without printers that fails the test when a job is started anyway,
// and messages that are collected instead of shown.
class NoPrintServer : public PrintSpooler
{
public:
    std::vector<std::string> printerNames() override { return {}; }
    std::vector<Paper> papers(const std::string&) override { return {}; }
    std::vector<PaperSource> paperSources(const std::string&) override { return {}; }
    std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& jobName, const JobOptions& options) override;
};

class CollectedMessages : public UserMessages
{
public:
    void showMessage(const QString& text) override { shown << text; }
    QStringList shown;
};

struct OfflineServices
{
    explicit OfflineServices(const QString& iniPath)
        : settings(iniPath)
    { }
    Services services() { return Services { settings, indicators, messages, spooler }; }

    Settings settings;
    Indicators indicators;
    CollectedMessages messages;
    NoPrintServer spooler;
};
