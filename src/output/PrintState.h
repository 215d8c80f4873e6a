#pragma once

#include <string>

namespace quillmar::output {

// What a printer's commands set for the characters that follow them, as the page text
// carries it: RTF control words behind "<$RTF>" markers, written just before the first
// character they apply to. Each page's RTF document starts from the slot's font, so the
// state is written again on every new page.
struct PrintState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int script = 0; // 0 normal, 1 superscript, -1 subscript
    int halfPoints = 22;
    int scaleX = 100; // character width in percent (condensed, double width)
    int lineSpacing = 0; // twips from line to line; 0 the font's own line height

    bool operator==(const PrintState&) const = default;
};

// Appends the control words that turn `from` into `to`.
void AppendStateChange(std::string& out, const PrintState& from, const PrintState& to);

// Appends one character of the text: ASCII and, in code page 1252, every byte as it is
// (the page document is read as windows-1252); other code pages as a Unicode control word.
// Bytes the code page leaves unset are left out.
void AppendCharacter(std::string& out, unsigned char byte, int codePage);

// Writes states into the text of one page after another.
class StateWriter
{
public:
    explicit StateWriter(const PrintState& pageStart)
        : m_pageStart(pageStart)
        , m_written(pageStart)
    { }

    // Brings the text up to `state` before a character.
    void sync(std::string& out, const PrintState& state)
    {
        if (!(state == m_written)) {
            AppendStateChange(out, m_written, state);
            m_written = state;
        }
    }
    // A new page starts from the slot's font again.
    void newPage() { m_written = m_pageStart; }

private:
    PrintState m_pageStart;
    PrintState m_written;
};

} // namespace quillmar::output
