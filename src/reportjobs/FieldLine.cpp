/*
 * Splits job lines into a name and a rest, and reads a field width from the rest, without
 * throwing.
 */
#include "reportjobs/FieldLine.h"

#include <cstdint>

namespace quillmar::reportjobs {

FieldLine SplitFieldLine(const std::string& line)
{
    FieldLine result;
    // Example: in "[NAAM] 12" the last "]" is at index 5, so the name is "NAAM" and the rest
    // starts at index 7, giving "12".
    const std::size_t bracket = line.rfind(']');
    // bracket >= 2 leaves at least one character for the name.
    if (bracket != std::string::npos && bracket >= 2)
        result.name = line.substr(1, bracket - 1);
    // Skips the opening character, the name, the "]" and one separator.
    const std::size_t restStart = result.name.size() + 3;
    // A line that ends at the "]" or right after it keeps an empty rest.
    if (restStart < line.size())
        result.rest = line.substr(restStart);
    return result;
}

namespace {
int digitValue(char c, int base)
{
    // Letters count only in base 16; anything else gives -1, which ends the parse.
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v;
}
} // namespace

std::optional<long> ParseFieldWidth(const std::string& rest)
{
    std::size_t i = 0;
    while (i < rest.size() && rest[i] == ' ')
        ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
        negative = rest[i++] == '-';
    int base = 10;
    if (i < rest.size() && (rest[i] == '$' || rest[i] == 'x' || rest[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < rest.size() && rest[i] == '0' && (rest[i + 1] == 'x' || rest[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Blanks, a sign or a prefix with no digits after them give nothing; " -0x1F" gives -31.
    if (i == rest.size())
        return std::nullopt;
    // A negative number may reach 2147483648, because -2147483648 still fits in 32 bits.
    const std::int64_t limit = negative ? INT32_MAX + std::int64_t { 1 } : INT32_MAX;
    std::int64_t value = 0;
    for (; i < rest.size(); ++i) {
        const int d = digitValue(rest[i], base);
        if (d < 0)
            return std::nullopt;
        value = value * base + d;
        // Checked after each digit, so the 64-bit value never goes past INT32_MAX * 16 + 15 and
        // cannot overflow.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<long>(negative ? -value : value);
}

} // namespace quillmar::reportjobs
