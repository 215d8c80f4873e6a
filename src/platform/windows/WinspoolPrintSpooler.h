#pragma once

#include "platform/PrintSpooler.h"

namespace quillmar::platform {

// The print spooler over the Windows print spooler (winspool). Printer names are those
// Windows shows, in UTF-8. Raw jobs reach the printer as they are (data type "RAW"); the
// spooler itself lays no PDF onto paper.
class WinspoolPrintSpooler : public PrintSpooler
{
public:
    // server: a print server's host name, whose shared printers are listed; empty for the
    // printers of this computer and its connections.
    explicit WinspoolPrintSpooler(std::string server = {});

    bool reachable() override;
    std::vector<std::string> printerNames() override;
    std::string defaultPrinterName() override;
    std::vector<Paper> papers(const std::string& printer) override;
    std::vector<PaperSource> paperSources(const std::string& printer) override;
    bool printsPdf(const std::string& printer) override;
    std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& jobName, const JobOptions& options) override;

private:
    std::wstring m_server; // "\\host", or empty
};

} // namespace quillmar::platform
