#pragma once

#include "platform/PrintSpooler.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillmar::platform {

// A print spooler that asks another one once for the printer list, the default printer and
// each printer's papers, paper sources and whether it prints PDF, and answers every later
// question from memory. Jobs and the reachability probe go through the spooler's own for one
// cycle (PrintSpooler::forOneCycle), which may keep each printer's description for them. One
// lives as long as one spooler cycle, so a folder full of files costs the print server one
// round of questions per printer, and a printer changed on the server is seen by the next cycle.
class PrinterFactsCache : public PrintSpooler
{
public:
    explicit PrinterFactsCache(PrintSpooler& spooler);

    bool reachable() override;
    std::vector<std::string> printerNames() override;
    std::string defaultPrinterName() override;
    std::vector<Paper> papers(const std::string& printer) override;
    std::vector<PaperSource> paperSources(const std::string& printer) override;
    bool printsPdf(const std::string& printer) override;
    std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& jobName, const JobOptions& options) override;

private:
    struct Facts
    {
        std::optional<std::vector<Paper>> papers;
        std::optional<std::vector<PaperSource>> sources;
        std::optional<bool> printsPdf;
    };

    // The answer kept where where() says, asked for when still unknown.
    template <typename Known, typename Ask> auto remembered(Known where, Ask ask);

    std::unique_ptr<PrintSpooler> m_cycle; // the spooler's own for a cycle, where it has one
    PrintSpooler& m_spooler;
    std::mutex m_mutex;
    std::map<std::string, Facts> m_facts;
    std::optional<std::vector<std::string>> m_printerNames;
    std::optional<std::string> m_defaultPrinter;
};

} // namespace quillmar::platform
