#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace quillmar::output {

// A spool file may hold a whole document in a page language that the print server reads
// itself (a PDF or PostScript file a program printed "to file") rather than DOS text. Such
// a document is never laid out as text: it goes to the printer, or into the PDF file, as
// the document it is.

enum class DocumentType { DosText, Pdf, PostScript };

struct SpoolDocument
{
    DocumentType type = DocumentType::DosText;
    std::size_t begin = 0; // where the document starts, behind a PJL header
    bool pjl = false; // it came behind a PJL header, which may follow it again
};

// This many bytes from the start of a file decide.
inline constexpr std::size_t DocumentHeadSize = 4096;

// Reads the start of a spool file: "%PDF-" or "%!" at the very start, or behind a
// universal exit ("ESC%-12345X") and PJL lines, or behind a Ctrl-D as Windows drivers write.
SpoolDocument DetectSpoolDocument(std::string_view head);

// Where the PJL trailer ("ESC%-12345X@PJL EOJ") begins in the last bytes of a file that
// began with a PJL header; npos when the bytes do not end in one.
std::size_t PjlTrailerStart(std::string_view tail);

// Whether the last bytes of a PDF document hold its end mark "%%EOF".
bool PdfEndsWhole(std::string_view tail);

// "application/pdf", "application/postscript".
const char* DocumentMimeType(DocumentType type);
// "PDF", "PostScript", as the user knows them.
QString DocumentTypeName(DocumentType type);

} // namespace quillmar::output
