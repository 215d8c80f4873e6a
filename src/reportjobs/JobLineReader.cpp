/*
 * Cuts text into lines from a view that is refilled from the source whenever it is used up.
 */
#include "reportjobs/JobLineReader.h"

namespace quillmar::reportjobs {

namespace {
constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';
constexpr char EndOfFile = 26; // Ctrl-Z, the DOS end-of-file mark
} // namespace

bool JobLineReader::more()
{
    while (m_pos >= m_bytes.size()) {
        if (!m_source || !m_source(m_piece))
            return false;
        // m_bytes views m_piece, and the source refills m_piece only once that view is read
        // through, so the view never points at replaced bytes.
        m_bytes = m_piece;
        m_pos = 0;
    }
    return true;
}

bool JobLineReader::next(std::string& line)
{
    line.clear();
    // Once the text has ended, later calls answer false without asking the source again.
    if (m_ended || !more() || m_bytes[m_pos] == EndOfFile) {
        m_ended = true;
        return false;
    }
    ++m_lineNumber;
    bool cut = false; // a Ctrl-Z ended the text of this line
    while (more()) {
        const char c = m_bytes[m_pos++];
        if (c == LineFeed)
            break;
        if (cut || c == CarriageReturn)
            continue;
        // Example: "AB", Ctrl-Z, "CD\r\nEF" reads as the lines "AB" and "EF".
        if (c == EndOfFile)
            cut = true;
        else
            line.push_back(c);
    }
    return true;
}

} // namespace quillmar::reportjobs
