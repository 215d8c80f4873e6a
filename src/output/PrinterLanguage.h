#pragma once

#include "output/HeldBytes.h"
#include "output/PrintState.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::output {

// How the control codes in a spool text are read.
enum class Emulation {
    Pcl, // the escape-code table, then every other PCL sequence by its syntax
    EscP, // Epson ESC/P and ESC/P2 text printing
    Text, // control codes dropped, text only
};

struct DosTextOptions
{
    int codePage = 1252;
    Emulation emulation = Emulation::Pcl;
    int linesPerPage = 0; // lines that fill a sheet; 0 for the font's own line height
    int fontHalfPoints = 22; // the slot's font size
};

// Settings a job gives for itself; they take the place of the slot's for that job. Only
// what comes before the job's first printed character counts.
struct JobSettings
{
    std::optional<bool> landscape;
    std::optional<std::string> paper; // a standard paper name: "A4", "Letter" ...
    std::optional<int> copies;
    std::optional<int> paperSource; // PCL's number: 1 main tray, 2 manual feed ...
    std::optional<int> duplex; // PCL's number: 0 one side, 1 bound on the long edge, 2 on the short
    std::optional<double> formLines; // the page length in lines of 1/6 inch
    std::optional<double> topMargin; // points below the top of the page
    // Points right of the left edge of the printable area: where lines start, and where
    // they end.
    std::optional<double> leftMargin;
    std::optional<double> lineEnd;

    bool operator==(const JobSettings&) const = default;
};

// What a job held that its pages of text leave out, counted as it is read.
struct LeftOut
{
    std::size_t images = 0; // graphics commands: bit images, raster graphics
    std::size_t barcodes = 0;

    bool any() const { return images > 0 || barcodes > 0; }
};

// One job's reading of control codes. The spool text passes twice: as raw bytes (where
// commands that carry binary data or byte parameters are read), and line by line after the
// line structure and the escape-code table (where the PCL job language is read).
class PrinterLanguage
{
public:
    virtual ~PrinterLanguage() = default;

    // Raw bytes to text with lines and form feeds intact. A sequence cut by the end of
    // `in` is kept and read with the next call; `final` says no more bytes come.
    virtual void raw(std::string_view in, std::string& out, bool final) = 0;
    // One line of text, after the escape-code table where one is used.
    virtual std::string line(std::string_view text) { return std::string(text); }
    // A form feed: the next line starts a page.
    virtual void pageBreak() { }
    // Whether the escape-code table applies to the text.
    virtual bool usesEscapeTable() const { return false; }

    const JobSettings& job() const { return m_job; }
    const LeftOut& leftOut() const { return m_leftOut; }
    // Whether job() is final: the job's first printed character has been read.
    virtual bool jobSettled() const { return true; }

protected:
    // The bytes of this call after a sequence that the last call held back; storage keeps
    // them while they are read.
    std::string_view withHeld(std::string_view in, std::string& storage)
    {
        return JoinHeld(m_hold, in, storage);
    }
    // Steps over binary bytes that a command read before still owes; false when none are owed.
    bool skipOwed(std::string_view in, std::size_t& pos)
    {
        if (m_skip == 0)
            return false;
        const std::size_t n = std::min(m_skip, in.size() - pos);
        m_skip -= n;
        pos += n;
        return true;
    }

    JobSettings m_job;
    LeftOut m_leftOut;
    std::string m_hold; // a sequence cut by the end of the raw bytes
    std::size_t m_skip = 0; // binary bytes still to skip
};

std::unique_ptr<PrinterLanguage> MakePrinterLanguage(const DosTextOptions& options);

// The formatting a job starts with: the slot's font size, nothing else set.
inline PrintState InitialPrintState(const DosTextOptions& options)
{
    PrintState state;
    state.halfPoints = options.fontHalfPoints;
    return state;
}

} // namespace quillmar::output
