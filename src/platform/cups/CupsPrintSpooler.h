#pragma once

#include "platform/PrintSpooler.h"
#include "platform/cups/CupsServer.h"

#include <memory>

namespace quillmar::platform {

// The print spooler over a CUPS server. Every call opens its own connection, so the
// spooler follows a server that restarts. It holds no state between calls, but for the
// spooler of a cycle (forOneCycle), which keeps each printer's description for its life.
class CupsPrintSpooler : public PrintSpooler
{
public:
    // server: see CupsServer; empty for the server the system is set up for.
    explicit CupsPrintSpooler(std::string server = {});

    bool reachable() override;
    std::vector<std::string> printerNames() override;
    std::string defaultPrinterName() override;
    std::vector<Paper> papers(const std::string& printer) override;
    std::vector<PaperSource> paperSources(const std::string& printer) override;
    bool printsPdf(const std::string& printer) override;
    std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& jobName, const JobOptions& options) override;
    std::optional<ServerJob> serverJob(const std::string& printer, int job) override;
    bool cancelServerJob(const std::string& printer, int job) override;
    std::unique_ptr<PrintSpooler> forOneCycle() override;

private:
    CupsServer m_server;
    std::shared_ptr<CupsDescriptions> m_kept; // none: every call asks the server afresh
};

} // namespace quillmar::platform
