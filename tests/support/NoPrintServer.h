#pragma once

#include "platform/PrintSpooler.h"

// A print server without printers for tests that must never print (jobs ending before
// printing, design mode): starting a job fails the test.
class NoPrintServer : public PrintSpooler
{
public:
    std::vector<std::string> printerNames() override { return {}; }
    std::vector<Paper> papers(const std::string&) override { return {}; }
    std::vector<PaperSource> paperSources(const std::string&) override { return {}; }
    std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& jobName, const JobOptions& options) override;
};
