#pragma once

#include "output/EscpBitImage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::output {

// How long the ESC/P and ESC/P2 commands are: one table for every reader of the language,
// so that no reader takes a picture's data for text or a command's parameters for
// characters.

// The size of "ESC code ..." at the start of a command.
struct EscpCommandSize
{
    bool known = false; // false: the bytes end before the size shows
    std::size_t header = 0; // ESC, the code and the parameters
    std::size_t data = 0; // the bytes a picture, barcode or extended command carries behind them
    // ESC . with run-length compression: `data` is what the rows take once decompressed,
    // and the bytes they take in the job show only as they are read.
    bool runLength = false;
    // The density of a bit image (ESC *, K, L, Y, Z, ^); none for a mode the printer
    // ignores, whose columns it then reads as text.
    std::optional<EscpBitDensity> density;
};

// The size of the command whose ESC stands at in[pos]. A command that ends on a NUL
// (ESC D, B, b) whose NUL is not in `in` is not known yet.
EscpCommandSize EscpCommandSizeAt(std::string_view in, std::size_t pos, const EscpBitImageModes& modes);

// Epson's job language behind ESC SOH: lines of "@EJL 1284.4", "@EJL SET ..." up to LF.
// Steps over those at in[pos] while `active`, which it clears where no such line starts.
// Answers false when the rest of `in` is not to be read now: a line cut by its end is
// kept in `hold` to be read whole with the next bytes, one too long to be a line is
// dropped with the rest.
bool SkipEscpJobLanguage(std::string_view in, std::size_t& pos, bool final, bool& active, std::string& hold);

// ESC/P2 remote mode, as printer drivers send their settings: commands of two letters, a
// length of two bytes and the data, up to ESC NUL NUL NUL.
struct EscpRemoteCommand
{
    bool known = false; // false: fewer than four bytes
    bool ends = false; // ESC NUL NUL NUL
    std::size_t header = 4;
    std::size_t data = 0;
};
EscpRemoteCommand EscpRemoteCommandAt(std::string_view in, std::size_t pos);

} // namespace quillmar::output
