#pragma once

#include "output/EscapeCodes.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A spool text cut into pages of lines for formatted output. Form feeds start new pages;
// escape sequences are translated through the escape-code table on the way.

class SpoolFile;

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

    int Count() const { return static_cast<int>(m_pages.size()); }
    int FCurrent() const { return m_current; }
    // The page at index 0 to Count() - 1; throws std::out_of_range otherwise.
    const TTextLine& Items(int index) const;

private:
    std::vector<TTextLine> m_pages;
    int m_current = -1;
};

// Spool files are read and cut in blocks of this many bytes; every block is encoded,
// translated, split and trimmed by itself.
inline constexpr std::size_t TextBlockSize = 16384;

// Cuts one block of spool text into lines and pages and appends them to `pages`.
void AddTextBlock(TTextLines& pages, std::string_view block, const EscapeTableStore& escapeTable);

// Reads a spool file block by block into `pages`. The file is opened for reading and
// writing, shared with other processes. Throws SpoolReadError when it cannot be opened
// or read, EscapeCodeError for a bad escape-code table.
void LoadTextPages(const std::filesystem::path& path, TTextLines& pages, const EscapeTableStore& escapeTable);
// The same from an open spool file, read through its handle from the start.
void LoadTextPages(const SpoolFile& file, TTextLines& pages, const EscapeTableStore& escapeTable);

// The RTF body of a page: markers and special characters turned into RTF, "<$RTF>" into
// the backslash of a control word, line ends into paragraph ends.
std::string PageToRtf(const TTextLine& page);
