#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::core {

// The stored forms of flags, integers and numbers in the settings file. A parser answers
// nothing for a value it cannot read; the caller then uses its default.

// A decimal integer, optionally signed, or a hexadecimal one with the prefix "$", "0x" or
// "0X" (after the sign, if any). Values outside the 32-bit signed range are not read.
std::optional<std::int32_t> parseIniInteger(std::string_view text);

// A flag is an integer; anything other than 0 is on.
std::optional<bool> parseIniFlag(std::string_view text);
inline std::string formatIniFlag(bool on)
{
    return on ? "1" : "0";
}

// A number written with the given decimal separator, optionally signed, with an optional
// exponent. A "." where another separator is expected makes the value unreadable, as do
// infinities and NaN.
std::optional<double> parseIniNumber(std::string_view text, char decimalSeparator);

// General format with up to 15 significant digits and no trailing zeros ("11", "10.5",
// "1e-05"), using the given decimal separator.
std::string formatIniNumber(double value, char decimalSeparator);

} // namespace quillmar::core
