#pragma once

#include "output/EscapeCodes.h"
#include "output/PrinterLanguage.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::platform {
class SpoolFile;
} // namespace quillmar::platform

namespace quillmar::output {

// A spool text cut into pages of lines for formatted output. Form feeds start new pages;
// escape sequences are translated through the escape-code table on the way.

// The spool file could not be opened or read.
class SpoolReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One page: its lines separated by CR LF, none after the last. The text may hold the
// markers "{DOUBLEQUOTE}" and "<$RTF>", and line feeds that did not follow a CR.
class TTextLine
{
public:
    std::string Text;
    // A page too long to hold whole comes in pieces: this one ends where the next one goes on
    // (on the same printed page, in the same formatting).
    bool continues = false;
};

// The pages of one spool text, in order; lines are appended to the current page.
class TTextLines
{
public:
    TTextLines() { Clear(); }

    void Clear();
    // Appends an empty page and makes it current.
    void NewPage();
    // Appends a line to the current page (a first page is made when there is none). An
    // empty line at the top of a page is dropped.
    void AddLine(std::string_view line);

    // Drops every page but the current one, which becomes page 0.
    void DropFinishedPages();

    int Count() const { return static_cast<int>(m_pages.size()); }
    int FCurrent() const { return m_current; }
    // The page at index 0 to Count() - 1; throws std::out_of_range otherwise.
    const TTextLine& Items(int index) const;
    // The current page's text so far as a piece that continues; the page goes on empty.
    TTextLine TakeCurrentPiece();

    // What the job's own commands set for its page format.
    JobSettings job;

private:
    std::vector<TTextLine> m_pages;
    int m_current = -1;
};

// Spool files are read in blocks of this many bytes; the escape-code table is read anew
// for every block.
inline constexpr std::size_t TextBlockSize = 16384;

// Cuts spool text into lines and pages, whatever pieces it arrives in: a line, an escape
// sequence or a form feed cut by the end of a piece is read whole with the next one, and
// blank lines and form feeds count only when text follows them. A line ends at CR LF or
// at a lone LF; a lone CR is dropped.
class SpoolTextReader
{
public:
    SpoolTextReader(
        TTextLines& pages, const EscapeTableStore& escapeTable, const DosTextOptions& options = {});
    ~SpoolTextReader();

    void add(std::string_view bytes);
    // The end of the text: what is left becomes the last line; blank lines and form feeds
    // at the end are dropped.
    void finish();

    // What the job's own commands set for its page format so far; final once jobSettled().
    const JobSettings& job() const;
    bool jobSettled() const;
    // What the text read so far held that its pages leave out.
    const LeftOut& leftOut() const;

private:
    void addLines(std::string_view text, bool whole);

    TTextLines& m_pages;
    const EscapeTableStore m_escapeTable; // a copy: callers pass temporaries
    std::unique_ptr<PrinterLanguage> m_language;
    std::string m_text; // read, not yet cut into lines
    std::vector<std::string> m_held; // blank lines and form feeds waiting for text
};

// A spool file read through its handle from the start, block by block.
class SpoolTextFile
{
public:
    // The file's handle must stay open while this reads. Throws SpoolReadError when it
    // cannot be opened.
    explicit SpoolTextFile(const platform::SpoolFile& file);
    ~SpoolTextFile();
    // The next block; empty at the end. Throws SpoolReadError when it cannot be read.
    std::string_view read();

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    std::string m_path;
    std::string m_block;
};

// Reads a spool file block by block into `pages`. The file is opened for reading and
// writing, shared with other processes. Throws SpoolReadError when it cannot be opened
// or read, EscapeCodeError for a bad escape-code table.
void LoadTextPages(const std::filesystem::path& path, TTextLines& pages, const EscapeTableStore& escapeTable,
    const DosTextOptions& options = {});
// The same from an open spool file, read through its handle from the start.
void LoadTextPages(const platform::SpoolFile& file, TTextLines& pages, const EscapeTableStore& escapeTable,
    const DosTextOptions& options = {});

// The RTF body of a page: markers and special characters turned into RTF, "<$RTF>" into
// the backslash of a control word, line ends into paragraph ends.
std::string PageToRtf(const TTextLine& page);

} // namespace quillmar::output
