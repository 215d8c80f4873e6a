#pragma once

#include "platform/PrintSpooler.h"

// A print server without printers for tests that must never print (jobs ending before
// printing, design mode): starting a job fails the test.
class NoPrintServer : public quillmar::platform::PrintSpooler
{
public:
    std::vector<std::string> printerNames() override { return {}; }
    std::vector<quillmar::platform::Paper> papers(const std::string&) override { return {}; }
    std::vector<quillmar::platform::PaperSource> paperSources(const std::string&) override { return {}; }
    std::unique_ptr<quillmar::platform::PrintJob> startJob(const std::string& printer,
        const std::string& jobName, const quillmar::platform::JobOptions& options) override;
};
