#pragma once

#include "platform/FailureWords.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmar::platform {

// The print server as the program sees it: printers, their papers and paper sources,
// and jobs that receive bytes. One adapter per platform (CUPS here, winspool on Windows);
// makeSystemPrintSpooler() in SystemPrintSpooler.h makes the one of this platform.

// A failure of the print server, carrying the text the program shows ("Printer is niet
// (meer) aanwezig", "Fout: 1286", ...) and the reason in words ("printer weigert opdrachten
// (kantoor)").
class PrintError : public ExplainedError
{
public:
    using ExplainedError::ExplainedError;
};

// The texts a PrintError carries; every adapter uses these.
namespace PrintErrorText {
// The server does not know the printer (any more).
inline constexpr const char* PrinterGone = "Printer is niet (meer) aanwezig";
// Bytes of a job could not be handed to the server, or not all of them.
inline constexpr const char* WriteFailed = "Fout bij schrijven naar printer";
// Any other refusal, with the server's status code in decimal: "Fout: 1286".
inline std::string refused(int code)
{
    return "Fout: " + std::to_string(code);
}
} // namespace PrintErrorText

// Unprintable borders of a paper, in points (1/72 inch), for portrait orientation.
struct PageMargins
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// One paper a printer offers.
struct Paper
{
    std::string id; // the server's own name, e.g. "iso_a4_210x297mm"
    std::string name; // what the user sees, e.g. "A4"
    double widthPt = 0;
    double heightPt = 0;
    PageMargins margins;
};

// One paper source (input tray) a printer offers.
struct PaperSource
{
    std::string id; // the server's own name, e.g. "tray-1"
    std::string name; // what the user sees, e.g. "Tray 1"
};

// What a job asks of the printer besides its bytes. Empty texts leave the printer's default;
// so does landscape false (portrait is every printer's default).
struct JobOptions
{
    // The format of the bytes: raw ones reach the printer untouched, "application/pdf"
    // is laid onto the chosen paper by the server.
    std::string documentFormat = "application/vnd.cups-raw";
    std::string paperId; // a Paper::id of the printer
    std::string paperSourceId; // a PaperSource::id of the printer
    bool landscape = false;
    int copies = 1;
    // Printing on both sides: "two-sided-long-edge", "two-sided-short-edge" or "one-sided";
    // empty leaves it to the printer.
    std::string sides = {};
};

// One job in progress. write() sends bytes as they come and throws PrintError
// (PrintErrorText::WriteFailed) when the server does not take all of them; finish() hands
// the complete job to the server and throws PrintError when the server does not accept it.
// A job without any bytes prints nothing: finish() withdraws it and returns normally.
// A job destroyed before finish() succeeded is cancelled, so nothing half-sent ever prints.
class PrintJob
{
public:
    virtual ~PrintJob() = default;
    virtual void write(const char* data, std::size_t size) = 0;
    virtual void finish() = 0;
    // The server's number of the job, for asking about it later; 0 where there is none.
    virtual int serverId() const { return 0; }
};

// A job of the server as it stands now: asked at the start after a crash, to learn whether
// the job of a file that is still there went out.
struct ServerJob
{
    enum class State {
        Waiting, // accepted, waiting for the printer
        Held, // kept back: by the server while its document is still to come, or by someone
        Printing,
        Done, // printed
        Withdrawn, // cancelled or aborted: nothing (more) of it prints
        Unknown, // the server does not know the job (any more)
    };
    State state = State::Unknown;
    bool whole = false; // its document arrived whole
};

class PrintSpooler
{
public:
    virtual ~PrintSpooler() = default;

    // Whether the print server answers at all; cheap enough to ask every few seconds.
    virtual bool reachable() { return true; }

    // Names of the local and connected printers, in the server's order. Empty when
    // the server is unreachable.
    virtual std::vector<std::string> printerNames() = 0;

    // The server's default destination (as the user's own default, where one is set,
    // overrides it); empty when there is none or the server is unreachable.
    virtual std::string defaultPrinterName() { return {}; }

    // Papers and paper sources of a printer, in the server's order; empty for an unknown
    // printer, an unreachable server or a printer that reports none (a raw queue).
    virtual std::vector<Paper> papers(const std::string& printer) = 0;
    virtual std::vector<PaperSource> paperSources(const std::string& printer) = 0;

    // Whether the printer lays PDF documents onto paper. False for a queue that passes
    // documents on unchanged (a raw queue in front of a PCL or ESC/P printer) or that does
    // not take PDF; true when that cannot be told (unknown printer, unreachable server), so
    // that starting the job reports what is wrong.
    virtual bool printsPdf(const std::string& printer)
    {
        (void)printer;
        return true;
    }

    // Starts a job named jobName on the printer. Throws PrintError with the user's text:
    // PrintErrorText::PrinterGone for a printer the server does not know, refused(code) for
    // every other refusal, an unreachable server included.
    virtual std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& jobName, const JobOptions& options)
        = 0;

    // The job numbered job (PrintJob::serverId()) on the printer's server; nothing when the
    // server cannot be asked.
    virtual std::optional<ServerJob> serverJob(const std::string& printer, int job)
    {
        (void)printer;
        (void)job;
        return std::nullopt;
    }
    // Withdraws that job; true when the server did (or the job had ended already).
    virtual bool cancelServerJob(const std::string& printer, int job)
    {
        (void)printer;
        (void)job;
        return false;
    }

    // A spooler for the questions and jobs of one spooler cycle, which may keep what the
    // server told it (a printer's description, say) for as long as it lives, so that the
    // server describes each printer once a cycle instead of once for every job. A printer
    // changed on the server shows in the next cycle's. Nothing where there is nothing worth
    // keeping: then this spooler serves the cycle itself.
    virtual std::unique_ptr<PrintSpooler> forOneCycle() { return nullptr; }
};

} // namespace quillmar::platform
