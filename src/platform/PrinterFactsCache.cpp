/*
 * Answers the printer list, the default printer and each printer's papers, paper sources and PDF
 * support from memory after asking once, serializing those questions on one mutex. The constructor
 * prefers the spooler's own per-cycle spooler when forOneCycle gives one. Reachability and job
 * starts always go through to that spooler uncached.
 */
#include "platform/PrinterFactsCache.h"

namespace quillmar::platform {

// m_cycle is declared before m_spooler, so it is already set when m_spooler binds to it.
PrinterFactsCache::PrinterFactsCache(PrintSpooler& spooler)
    : m_cycle(spooler.forOneCycle())
    , m_spooler(m_cycle ? *m_cycle : spooler)
{ }

// where() returns a reference to the optional slot and is called under the lock, so
// m_facts[printer] inserts its entry safely; an empty answer, such as an unreachable server's
// empty list, is kept like any other for the cache's life.
template <typename Known, typename Ask> auto PrinterFactsCache::remembered(Known where, Ask ask)
{
    // Held while the server answers: two threads asking the same would otherwise both ask
    // the server.
    const std::lock_guard lock(m_mutex);
    auto& known = where();
    if (!known)
        known = ask();
    return *known;
}

// Not cached: each call asks the spooler anew.
bool PrinterFactsCache::reachable()
{
    return m_spooler.reachable();
}

std::vector<std::string> PrinterFactsCache::printerNames()
{
    return remembered(
        [this]() -> auto& { return m_printerNames; }, [&] { return m_spooler.printerNames(); });
}

std::string PrinterFactsCache::defaultPrinterName()
{
    return remembered(
        [this]() -> auto& { return m_defaultPrinter; }, [&] { return m_spooler.defaultPrinterName(); });
}

std::vector<Paper> PrinterFactsCache::papers(const std::string& printer)
{
    return remembered(
        [&]() -> auto& { return m_facts[printer].papers; }, [&] { return m_spooler.papers(printer); });
}

std::vector<PaperSource> PrinterFactsCache::paperSources(const std::string& printer)
{
    return remembered(
        [&]() -> auto& { return m_facts[printer].sources; }, [&] { return m_spooler.paperSources(printer); });
}

bool PrinterFactsCache::printsPdf(const std::string& printer)
{
    return remembered(
        [&]() -> auto& { return m_facts[printer].printsPdf; }, [&] { return m_spooler.printsPdf(printer); });
}

// Needs no lock: nothing of this object is read or written.
std::unique_ptr<PrintJob> PrinterFactsCache::startJob(
    const std::string& printer, const std::string& jobName, const JobOptions& options)
{
    return m_spooler.startJob(printer, jobName, options);
}

} // namespace quillmar::platform
