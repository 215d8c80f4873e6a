/*
 * Parses and formats the plain values of the settings file: integers with an optional sign and hex
 * prefix, flags built on those integers, and floating-point numbers with a chosen decimal
 * separator. Each parser must consume the whole text; otherwise it answers nullopt and the caller
 * falls back to its default.
 */
#include "core/IniValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quillmar::core {

std::optional<std::int32_t> parseIniInteger(std::string_view text)
{
    bool negative = false;
    // The sign is taken before the prefix, so "-$1F" goes through as negative, then base 16
    // reading "1F" as 31, giving -31.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // Reading into an unsigned type takes no sign, so "0x-5" and "--5" fail here.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // The negative side holds one more value: "-2147483648" gives 0x80000000, which passes, and
    // negating in 64 bits before narrowing yields the 32-bit minimum; "2147483648" is refused.
    const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    if (magnitude > limit)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<bool> parseIniFlag(std::string_view text)
{
    const auto value = parseIniInteger(text);
    if (!value)
        return std::nullopt;
    // "0x10" is on, while "abc" answers nothing rather than off.
    return *value != 0;
}

std::optional<double> parseIniNumber(std::string_view text, char decimalSeparator)
{
    std::string plain(text);
    if (decimalSeparator != '.') {
        // With ',' as separator, "1,5" becomes "1.5" below; "1.5" is refused, because it would
        // otherwise be read as a decimal point.
        if (plain.find('.') != std::string::npos)
            return std::nullopt;
        std::replace(plain.begin(), plain.end(), decimalSeparator, '.');
    }
    std::string_view digits = plain;
    // from_chars takes no leading '+', so it is removed here; the check stops "+-1" from then
    // passing as -1.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars accepts "inf" and "nan", so non-finite results are refused here.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatIniNumber(double value, char decimalSeparator)
{
    char buffer[64];
    const auto result
        = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // Only the decimal point changes; the exponent keeps its 'e', so 10.5 with ',' gives "10,5".
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

} // namespace quillmar::core
