#pragma once

#include "platform/PrintSpooler.h"

#include <functional>

namespace quillmar::engine {

// The print spooler as one job of the cycle uses it. Every job it starts is announced with
// the server's job number before the first byte goes (the manager writes it into the
// journal; a failure to do so throws and withdraws the job), and a job is handed over to the
// server only after the job's last check (JobCheckpoint) passed.
class JournalledSpooler : public platform::PrintSpooler
{
public:
    using Announce = std::function<void(int job, const std::string& printer)>;

    JournalledSpooler(platform::PrintSpooler& spooler, Announce announce);
    // Every job it starts prints this many times the copies it asks for (the user chose so).
    void setCopies(int copies) { m_copies = copies > 1 ? copies : 1; }

    bool reachable() override { return m_spooler.reachable(); }
    std::vector<std::string> printerNames() override { return m_spooler.printerNames(); }
    std::string defaultPrinterName() override { return m_spooler.defaultPrinterName(); }
    std::vector<platform::Paper> papers(const std::string& printer) override
    {
        return m_spooler.papers(printer);
    }
    std::vector<platform::PaperSource> paperSources(const std::string& printer) override
    {
        return m_spooler.paperSources(printer);
    }
    bool printsPdf(const std::string& printer) override { return m_spooler.printsPdf(printer); }
    std::unique_ptr<platform::PrintJob> startJob(
        const std::string& printer, const std::string& jobName, const platform::JobOptions& options) override;
    std::optional<platform::ServerJob> serverJob(const std::string& printer, int job) override
    {
        return m_spooler.serverJob(printer, job);
    }
    bool cancelServerJob(const std::string& printer, int job) override
    {
        return m_spooler.cancelServerJob(printer, job);
    }

private:
    platform::PrintSpooler& m_spooler;
    Announce m_announce;
    int m_copies = 1;
};

} // namespace quillmar::engine
