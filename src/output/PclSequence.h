#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillmar::output {

// A PCL escape sequence read by its syntax: ESC, a parameterised character ('!' to '/'),
// an optional group character ('`' to '~'), then values each followed by a parameter
// letter; a lower-case letter continues the sequence, an upper-case one ends it
// ("ESC ( s 0 p 10 h 12 v 3 T"). Two-character sequences are ESC and one of '0' to '~'.
struct PclSequence
{
    enum Status {
        Complete,
        Incomplete, // the text ends inside it
        Broken, // a character that fits no place ends it early; `length` stops before it
    };
    struct Part
    {
        std::string_view value; // as written: "10", "-1", "16.67", or empty
        char letter = 0; // upper case
    };

    Status status = Complete;
    std::size_t length = 0; // bytes from the ESC on
    char parameterChar = 0; // 0 for a two-character sequence
    char groupChar = 0; // 0 when there is none
    char command = 0; // the character of a two-character sequence
    std::vector<Part> parts;
};

// Reads the sequence whose ESC is at text[pos]. A lone ESC (followed by a character that
// starts no sequence) has length 1.
PclSequence ReadPclSequence(std::string_view text, std::size_t pos);

// The value as a number; 0 when it is empty or no number.
double PclValue(std::string_view value);

} // namespace quillmar::output
