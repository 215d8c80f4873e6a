#pragma once

#include <optional>
#include <string>

namespace quillmar::reportjobs {

// A field-definition or data line of a job: "[" name "]" separator rest.
struct FieldLine
{
    std::string name; // empty when the line has no "]" past its second character
    std::string rest;
};

// Splits a prepared line at its LAST "]": the name runs from the second character up to it;
// the rest starts after the name, the "]" and exactly one separator character (any
// character). Whatever stands first is passed over as the "[" would be. A value holding
// "]" therefore moves the end of the name into the value; such lines find no field.
FieldLine SplitFieldLine(const std::string& line);

// The width of a field definition's rest: optional leading blanks, an optional sign, then
// decimal digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X", up to the end of
// the text. Answers nothing when the text is no such number or lies outside a 32-bit
// signed integer; the caller then uses DefaultFieldWidth.
std::optional<long> ParseFieldWidth(const std::string& rest);

constexpr long DefaultFieldWidth = 80;

} // namespace quillmar::reportjobs
