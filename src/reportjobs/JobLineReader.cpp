#include "reportjobs/JobLineReader.h"

namespace {
constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';
constexpr char EndOfFile = 26; // Ctrl-Z, the DOS end-of-file mark
} // namespace

bool JobLineReader::next(std::string& line)
{
    line.clear();
    if (m_pos >= m_bytes.size() || m_bytes[m_pos] == EndOfFile) {
        m_pos = m_bytes.size();
        return false;
    }
    ++m_lineNumber;
    bool cut = false; // a Ctrl-Z ended the text of this line
    while (m_pos < m_bytes.size()) {
        const char c = m_bytes[m_pos++];
        if (c == LineFeed)
            break;
        if (cut || c == CarriageReturn)
            continue;
        if (c == EndOfFile)
            cut = true;
        else
            line.push_back(c);
    }
    return true;
}
