#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::core {

// An INI document held as the lines of its file, so that a change touches only the line
// it concerns: other sections, unknown keys, comments, blank lines, the order and every
// line end stay byte for byte as they were. Text is single-byte and never converted.
//
// The reading rules are those of the Windows profile functions, so files written there
// read the same here: section and key names match without regard to (ASCII) case; the
// first section or key of a name counts; a value is the text after the first "=" without
// the blanks around it, without one enclosing pair of matching quotes, and at most
// MaxValueLength characters long. Lines before the first section and lines starting with
// ";" or "#" belong to no key.
class IniFile
{
public:
    static constexpr std::size_t MaxValueLength = 2047;

    IniFile() = default;
    // newLine ends the lines that the document adds while it has none of its own.
    explicit IniFile(std::string_view bytes, std::string newLine = "\n");

    std::string bytes() const;

    // The value, or nothing when the section or the key is missing. A key present with an
    // empty value gives an empty text.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Replaces the key's value where it stands (the key's spelling and the blanks before
    // the value are kept), or adds the key after the last key of its section, or adds the
    // section with the key at the end. The value is written as it is; line breaks in it
    // become blanks, since they would end the line.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Line
    {
        std::string text;
        std::string end; // "\r\n", "\n", or empty for a last line without one
    };

    std::optional<std::size_t> findSection(std::string_view section) const;
    void insertLine(std::size_t at, std::string text);

    std::string m_bom; // a UTF-8 byte order mark that an editor put in front, kept as it is
    std::vector<Line> m_lines;
    std::string m_newLine;
};

} // namespace quillmar::core
