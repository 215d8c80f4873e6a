#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillmar::reportjobs {

// Cuts the bytes of a job file into lines the way DOS programs write them:
// - a line ends at a line feed; a carriage return right before it belongs to the line end,
//   any other carriage return is dropped;
// - a Ctrl-Z (26) where a line would begin ends the text: nothing after it is read;
// - a Ctrl-Z inside a line ends that line's text, and the rest of that physical line up to
//   its line feed is skipped.
// The last line needs no line feed. Lines may be empty; the caller decides what to skip.
// The text is either at hand whole or comes piece by piece from a source, so that a job of
// any size is read in little memory.
class JobLineReader
{
public:
    // Puts the next piece of the text into `piece` (replacing what it held); answers false
    // at the end of the text. May throw; the error reaches the caller of next().
    using Source = std::function<bool(std::string& piece)>;

    explicit JobLineReader(std::string_view bytes)
        : m_bytes(bytes)
    { }
    explicit JobLineReader(Source source)
        : m_source(std::move(source))
    { }
    JobLineReader(const JobLineReader&) = delete;
    JobLineReader& operator=(const JobLineReader&) = delete;

    // Reads the next line into line; answers false at the end of the text.
    bool next(std::string& line);

    // 1-based number of the line last read (for error messages).
    int lineNumber() const { return m_lineNumber; }

private:
    // Whether a byte is left to read, taking the next piece from the source when needed.
    bool more();

    Source m_source;
    std::string m_piece;
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_ended = false;
    int m_lineNumber = 0;
};

} // namespace quillmar::reportjobs
