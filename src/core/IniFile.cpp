/*
 * Parses an INI document into lines that each keep their own text and line end. Lookups classify
 * lines through inspect on every call instead of keeping an index. findSection finds the first
 * matching header, and value and setValue scan the lines after it up to the next header. Edits
 * change one line's text or insert one line, so bytes() gives back every untouched line unchanged.
 */
#include "core/IniFile.h"

#include <algorithm>

namespace quillmar::core {

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::string_view Bom = "\xEF\xBB\xBF";

// Strips spaces and tabs at both ends; an all-blank text gives an empty view.
std::string_view trim(std::string_view s)
{
    const auto first = s.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

// ASCII-only lowercase, so names compare by their bytes with no locale involved.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// What one line of the file is.
struct LineView
{
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;
    std::size_t valueStart = 0; // Key: where the value begins, after "=" and its blanks
};

// Blank and comment lines are Other. A line starting with "[" is a Section named by the trimmed
// text up to "]" (or to the end when there is none). Any other line with "=" is a Key. For
// example, "  Debug = 1 " gives the name "Debug" and valueStart 10, the index of "1" in the
// untrimmed line. "Key=" gives valueStart at the line's end, that is an empty value.
LineView inspect(std::string_view text)
{
    const std::string_view body = trim(text);
    if (body.empty() || body.front() == ';' || body.front() == '#')
        return {};
    if (body.front() == '[') {
        const std::string_view inner = body.substr(1);
        return { LineView::Section, trim(inner.substr(0, inner.find(']'))) };
    }
    const auto eq = text.find('=');
    if (eq == std::string_view::npos)
        return {};
    const auto valueStart = text.find_first_not_of(Blanks, eq + 1);
    return { LineView::Key, trim(text.substr(0, eq)),
        valueStart == std::string_view::npos ? text.size() : valueStart };
}

// Removes one pair of matching quotes, e.g. "a b" in double quotes becomes a b. A lone quote
// character or mismatched quotes stay as they are.
std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

IniFile::IniFile(std::string_view bytes, std::string newLine)
    : m_newLine(std::move(newLine))
{
    // The mark is removed before parsing so that it cannot join the first line's text; bytes()
    // puts it back in front.
    if (bytes.starts_with(Bom)) {
        m_bom = Bom;
        bytes.remove_prefix(Bom.size());
    }
    // Only the first line end found sets m_newLine. A file without any LF keeps the style passed
    // to the constructor.
    bool firstEnd = true;
    while (!bytes.empty()) {
        const auto lf = bytes.find('\n');
        std::string_view text = bytes.substr(0, lf);
        std::string_view end;
        if (lf != std::string_view::npos) {
            // Only a CR directly before the LF counts as part of the line end; a CR anywhere else
            // stays in the text.
            const bool crlf = !text.empty() && text.back() == '\r';
            if (crlf)
                text.remove_suffix(1);
            end = crlf ? "\r\n" : "\n";
            if (firstEnd)
                m_newLine = end; // lines we add follow the file's own style
            firstEnd = false;
        }
        m_lines.push_back({ std::string(text), std::string(end) });
        // A last line without LF is kept with an empty end, so bytes() does not add one.
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    }
}

std::string IniFile::bytes() const
{
    std::string out = m_bom;
    for (const Line& line : m_lines)
        out += line.text + line.end;
    return out;
}

std::optional<std::size_t> IniFile::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const LineView line = inspect(m_lines[i].text);
        if (line.kind == LineView::Section && sameName(line.name, section))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const auto header = findSection(section);
    if (!header)
        return std::nullopt;
    for (std::size_t i = *header + 1; i < m_lines.size(); ++i) {
        const std::string_view text = m_lines[i].text;
        const LineView line = inspect(text);
        if (line.kind == LineView::Section)
            break;
        if (line.kind == LineView::Key && sameName(line.name, key))
            return std::string(unquoted(trim(text.substr(line.valueStart))).substr(0, MaxValueLength));
    }
    return std::nullopt;
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string written(value);
    std::replace_if(
        written.begin(), written.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');

    const auto header = findSection(section);
    // A missing section is appended at the end of the document together with its key.
    if (!header) {
        // Built by appending: GCC 12 warns falsely about "literal" + std::string at -O3.
        std::string sectionLine = "[";
        sectionLine.append(section).append("]");
        insertLine(m_lines.size(), sectionLine);
        insertLine(m_lines.size(), std::string(key) + "=" + written);
        return;
    }
    std::size_t lastKey = *header;
    for (std::size_t i = *header + 1; i < m_lines.size(); ++i) {
        std::string& text = m_lines[i].text;
        const LineView line = inspect(text);
        if (line.kind == LineView::Section)
            break;
        if (line.kind != LineView::Key)
            continue;
        if (sameName(line.name, key)) {
            // An unchanged value leaves the line alone, blanks and all.
            if (trim(std::string_view(text).substr(line.valueStart)) != written)
                text.replace(line.valueStart, std::string::npos, written);
            return;
        }
        // The new key goes after the section's last key line, ahead of any comments or blank lines
        // that follow it; with no keys it goes right after the header.
        lastKey = i;
    }
    insertLine(lastKey + 1, std::string(key) + "=" + written);
}

void IniFile::insertLine(std::size_t at, std::string text)
{
    // Inserting after a line with no end (the file's last line) gives that line an end first,
    // since the two lines would otherwise join into one.
    if (at > 0 && m_lines[at - 1].end.empty()) {
        Line& last = m_lines[at - 1];
        // A last line ending in CR keeps that CR as text only when a whole CR LF follows it.
        last.end = last.text.ends_with('\r') ? "\r\n" : m_newLine;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line { std::move(text), m_newLine });
}

} // namespace quillmar::core
