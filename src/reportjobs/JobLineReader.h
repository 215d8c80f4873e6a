#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Cuts the bytes of a job file into lines the way DOS programs write them:
// - a line ends at a line feed; a carriage return right before it belongs to the line end,
//   any other carriage return is dropped;
// - a Ctrl-Z (26) where a line would begin ends the text: nothing after it is read;
// - a Ctrl-Z inside a line ends that line's text, and the rest of that physical line up to
//   its line feed is skipped.
// The last line needs no line feed. Lines may be empty; the caller decides what to skip.
class JobLineReader
{
public:
    explicit JobLineReader(std::string_view bytes)
        : m_bytes(bytes)
    { }

    // Reads the next line into line; answers false at the end of the text.
    bool next(std::string& line);

    // 1-based number of the line last read (for error messages).
    int lineNumber() const { return m_lineNumber; }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    int m_lineNumber = 0;
};
