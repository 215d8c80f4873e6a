#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The print server as the program sees it: printers, their papers and paper sources,
// and jobs that receive bytes. One adapter per platform (CUPS here, winspool on Windows).

// A failure of the print server, carrying the text the user sees ("Printer is niet (meer)
// aanwezig", "Fout: 1030", ...).
class PrintError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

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
    std::string id;   // the server's own name, e.g. "iso_a4_210x297mm"
    std::string name; // what the user sees, e.g. "A4"
    double widthPt = 0;
    double heightPt = 0;
    PageMargins margins;
};

// One paper source (input tray) a printer offers.
struct PaperSource
{
    std::string id;   // e.g. "tray-1", or a PPD InputSlot choice
    std::string name; // e.g. "Tray 1"
};

// What a job asks of the printer besides its bytes. Empty texts leave the printer's default.
struct JobOptions
{
    std::string documentFormat = "application/vnd.cups-raw";
    std::string paperId;
    std::string paperSourceId;
    bool landscape = false;
};

// One job in progress. write() sends bytes as they come; finish() hands the complete job
// to the server and throws when the server does not accept it. A job destroyed before
// finish() is cancelled, so nothing half-sent ever prints.
class PrintJob
{
public:
    virtual ~PrintJob() = default;
    virtual void write(const char* data, std::size_t size) = 0;
    virtual void finish() = 0;
};

class PrintSpooler
{
public:
    virtual ~PrintSpooler() = default;

    // Names of the local and connected printers, in the server's order. Empty when
    // the server is unreachable.
    virtual std::vector<std::string> printerNames() = 0;

    // Papers and paper sources of a printer; empty for an unknown printer or one that
    // reports none (a raw queue).
    virtual std::vector<Paper> papers(const std::string& printer) = 0;
    virtual std::vector<PaperSource> paperSources(const std::string& printer) = 0;

    // Starts a job named jobName on the printer. Throws PrintError with the user's text.
    virtual std::unique_ptr<PrintJob> startJob(const std::string& printer, const std::string& jobName,
                                               const JobOptions& options) = 0;
};
