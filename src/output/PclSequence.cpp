/*
 * Parses one PCL escape sequence by its syntax alone, without knowing what any command means, and
 * converts parameter values to numbers. Each part's value is a view into `text`, so `text` must
 * outlive the returned sequence.
 */
#include "output/PclSequence.h"

#include <charconv>

namespace quillmar::output {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

PclSequence ReadPclSequence(std::string_view text, std::size_t pos)
{
    PclSequence sequence;
    const std::size_t start = pos++;
    // An ESC at the very end of the text is incomplete with length 1.
    if (pos >= text.size()) {
        sequence.status = PclSequence::Incomplete;
        sequence.length = 1;
        return sequence;
    }
    const char first = text[pos];
    if (first >= '0' && first <= '~') {
        sequence.command = first;
        sequence.length = 2;
        return sequence;
    }
    // A character that starts no sequence leaves a lone ESC, which is Complete with length 1.
    if (first < '!' || first > '/') {
        sequence.length = 1;
        return sequence;
    }
    sequence.parameterChar = first;
    ++pos;
    if (pos < text.size() && text[pos] >= '`' && text[pos] <= '~') {
        sequence.groupChar = text[pos];
        ++pos;
    }
    while (true) {
        const std::size_t valueStart = pos;
        // A value is an optional sign followed by digits and dots, and it may be empty.
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        while (pos < text.size() && (IsDigit(text[pos]) || text[pos] == '.'))
            ++pos;
        if (pos >= text.size()) {
            sequence.status = PclSequence::Incomplete;
            sequence.length = pos - start;
            return sequence;
        }
        const char letter = text[pos];
        const bool lower = letter >= '`' && letter <= '~';
        const bool upper = letter >= '@' && letter <= '^';
        if (!lower && !upper) {
            sequence.status = PclSequence::Broken;
            sequence.length = pos - start;
            return sequence;
        }
        sequence.parts.push_back(
            { text.substr(valueStart, pos - valueStart), static_cast<char>(upper ? letter : letter - 32) });
        ++pos;
        if (upper) {
            sequence.length = pos - start;
            return sequence;
        }
    }
}

double PclValue(std::string_view value)
{
    // std::from_chars does not accept a leading '+', so it is removed first.
    if (!value.empty() && value.front() == '+')
        value.remove_prefix(1);
    double number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    // "16.67" gives 16.67; "." or an empty value fails to parse and gives 0.
    return result.ec == std::errc() ? number : 0;
}

} // namespace quillmar::output
