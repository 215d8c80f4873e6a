/*
 * Recognises a PDF or PostScript document at the start of a spool file, and finds where a PJL
 * trailer begins in its last bytes. Detection steps past an optional Ctrl-D, then a PJL header
 * made of universal exits, @PJL lines and blank lines, then another optional Ctrl-D. Anything not
 * recognised gives a default SpoolDocument: DOS text from offset 0, with no PJL.
 */
#include "output/SpoolDocument.h"

namespace quillmar::output {

namespace {

constexpr std::string_view UniversalExit = "\x1b%-12345X";

bool StartsWith(std::string_view text, std::size_t pos, std::string_view prefix)
{
    // The size check comes before the compare, so the compare never runs past the end; callers
    // keep pos within the text.
    return text.size() - pos >= prefix.size() && text.compare(pos, prefix.size(), prefix) == 0;
}

} // namespace

SpoolDocument DetectSpoolDocument(std::string_view head)
{
    SpoolDocument document;
    std::size_t pos = 0;
    if (StartsWith(head, pos, "\x04"))
        ++pos;
    // A PJL header: universal exits, PJL lines and the blank lines between them.
    while (pos < head.size()) {
        // @PJL lines and blank lines count as header only after a universal exit has been seen.
        if (StartsWith(head, pos, UniversalExit)) {
            pos += UniversalExit.size();
            document.pjl = true;
        } else if (document.pjl && StartsWith(head, pos, "@PJL")) {
            const std::size_t end = head.find('\n', pos);
            if (end == std::string_view::npos)
                return {}; // a header longer than the head: no document we can tell
            pos = end + 1;
        } else if (document.pjl && (head[pos] == '\r' || head[pos] == '\n')) {
            ++pos;
        } else {
            break;
        }
    }
    if (StartsWith(head, pos, "\x04"))
        ++pos;
    // For example, a head of the universal exit (9 bytes), "@PJL ENTER LANGUAGE=PDF\r\n" (25
    // bytes) and then "%PDF-" gives Pdf, pjl true and begin 34.
    if (StartsWith(head, pos, "%PDF-"))
        document.type = DocumentType::Pdf;
    else if (StartsWith(head, pos, "%!"))
        document.type = DocumentType::PostScript;
    else
        return {};
    document.begin = pos;
    return document;
}

std::size_t PjlTrailerStart(std::string_view tail)
{
    // The first universal exit behind which there are only more of them, PJL lines and
    // line ends.
    for (std::size_t start = tail.find(UniversalExit); start != std::string_view::npos;
         start = tail.find(UniversalExit, start + 1)) {
        // Walks from this exit and accepts only trailer bytes; an exit inside the document body
        // fails at its first other byte, and the next exit is tried.
        std::size_t pos = start;
        while (pos < tail.size()) {
            if (StartsWith(tail, pos, UniversalExit)) {
                pos += UniversalExit.size();
            } else if (StartsWith(tail, pos, "@PJL")) {
                const std::size_t end = tail.find('\n', pos);
                // A last PJL line without a line end runs to the end of the tail.
                pos = end == std::string_view::npos ? tail.size() : end + 1;
            } else if (tail[pos] == '\r' || tail[pos] == '\n' || tail[pos] == '\x04') {
                ++pos;
            } else {
                break;
            }
        }
        if (pos == tail.size())
            return start;
    }
    return std::string_view::npos;
}

bool PdfEndsWhole(std::string_view tail)
{
    // The mark may be anywhere in the given bytes, not only at their very end.
    return tail.find("%%EOF") != std::string_view::npos;
}

const char* DocumentMimeType(DocumentType type)
{
    return type == DocumentType::Pdf ? "application/pdf" : "application/postscript";
}

QString DocumentTypeName(DocumentType type)
{
    return type == DocumentType::Pdf ? QStringLiteral("PDF") : QStringLiteral("PostScript");
}

} // namespace quillmar::output
