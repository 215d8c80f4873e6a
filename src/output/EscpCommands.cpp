#include "output/EscpCommands.h"

namespace quillmar::output {

namespace {

constexpr std::string_view JobLanguagePrefix = "@EJL";
// A job-language line longer than this is given up; its bytes are dropped.
constexpr std::size_t LongestJobLanguageLine = 1024;

unsigned char At(std::string_view in, std::size_t pos)
{
    return static_cast<unsigned char>(in[pos]);
}

std::size_t Word(std::string_view in, std::size_t pos)
{
    return At(in, pos) + 256u * At(in, pos + 1);
}

// How many parameter bytes follow ESC and `code` in the commands of fixed length.
std::size_t FixedParameters(unsigned char code)
{
    switch (code) {
    case '?': // ESC ? c m: ESC K, L, Y or Z print in mode m of ESC *
    case '$':
    case '\\':
    case 'e':
    case 'f':
    case 'c':
        return 2;
    case 'X': // ESC X m nL nH: a font by pitch and size
    case ':':
        return 3;
    case '-':
    case 'W':
    case '!':
    case '3':
    case 'A':
    case '+':
    case 'J':
    case 'j':
    case 'l':
    case 'Q':
    case 't':
    case ' ':
    case 'N':
    case 'R':
    case 'x':
    case 'k':
    case 'w':
    case 'U':
    case 'p':
    case 'r':
    case 'a':
    case '/':
    case 'I':
    case 'i':
    case 's':
    case 'q':
    case 'm':
    case '%':
    case 'h':
    case 'S':
    case 25: // EM
        return 1;
    default: // ESC and one character: @, E, F, 0, 2, T, O, 6, 7, 8, 9, <, #, =, > and the unknown
        return 0;
    }
}

EscpCommandSize Fixed(std::size_t left, std::size_t header)
{
    EscpCommandSize size;
    size.known = left >= header;
    size.header = header;
    return size;
}

// A bit image: `header` bytes, the last two of which count its columns.
EscpCommandSize BitImage(
    std::string_view in, std::size_t pos, std::size_t header, std::optional<EscpBitDensity> density)
{
    EscpCommandSize size = Fixed(in.size() - pos, header);
    if (!size.known || !density)
        return size;
    size.density = density;
    size.data = Word(in, pos + header - 2) * density->bytesPerColumn();
    return size;
}

// A command whose parameters end on a NUL, from `from` bytes into it on.
EscpCommandSize UpToNul(std::string_view in, std::size_t pos, std::size_t from)
{
    EscpCommandSize size;
    const std::size_t end = in.size() - pos > from ? in.find('\0', pos + from) : std::string_view::npos;
    size.known = end != std::string_view::npos;
    size.header = size.known ? end - pos + 1 : 0;
    return size;
}

} // namespace

EscpCommandSize EscpCommandSizeAt(std::string_view in, std::size_t pos, const EscpBitImageModes& modes)
{
    const std::size_t left = in.size() - pos;
    if (left < 2)
        return {};
    const unsigned char code = At(in, pos + 1);
    switch (code) {
    case '*': // ESC * m nL nH and the columns
        return BitImage(in, pos, 5, left >= 5 ? EscpBitImageDensity(At(in, pos + 2)) : std::nullopt);
    case 'K':
    case 'L':
    case 'Y':
    case 'Z': // ESC K nL nH: in the mode that ESC ? gave the command
        return BitImage(in, pos, 4, EscpBitImageDensity(*modes.modeOf(static_cast<char>(code))));
    case '^': // ESC ^ m nL nH: 9-pin graphics, two bytes a column
        return BitImage(in, pos, 5, left >= 5 ? EscpNineDotDensity(At(in, pos + 2)) : std::nullopt);
    case '(': { // ESC ( letter nL nH and the data
        EscpCommandSize size = Fixed(left, 5);
        if (size.known)
            size.data = Word(in, pos + 3);
        return size;
    }
    case '.': { // ESC . c v h m nL nH, then m rows of nL + 256 nH dots
        EscpCommandSize size = Fixed(left, 8);
        if (!size.known)
            return size;
        const unsigned char compression = At(in, pos + 2);
        // Data of another compression cannot be told from what follows it.
        if (compression <= 1)
            size.data = At(in, pos + 5) * ((Word(in, pos + 6) + 7) / 8);
        size.runLength = compression == 1;
        return size;
    }
    case 'C': // ESC C n lines, or ESC C NUL n inches
        return Fixed(left, left >= 3 && At(in, pos + 2) == 0 ? 4 : 3);
    case 'D': // tab stops, ended by NUL
    case 'B': // vertical tab stops
        return UpToNul(in, pos, 2);
    case 'b': // ESC b channel and its stops
        return UpToNul(in, pos, 3);
    default:
        return Fixed(left, 2 + FixedParameters(code));
    }
}

bool SkipEscpJobLanguage(std::string_view in, std::size_t& pos, bool final, bool& active, std::string& hold)
{
    while (active && pos < in.size()) {
        const std::string_view rest = in.substr(pos, JobLanguagePrefix.size());
        if (rest.size() < JobLanguagePrefix.size() && JobLanguagePrefix.substr(0, rest.size()) == rest
            && !final) {
            hold.assign(rest);
            return false;
        }
        if (rest != JobLanguagePrefix) {
            active = false;
            break;
        }
        const std::size_t end = in.find('\n', pos);
        if (end == std::string_view::npos) {
            if (!final && in.size() - pos < LongestJobLanguageLine)
                hold.assign(in.substr(pos));
            return false;
        }
        pos = end + 1;
    }
    return true;
}

EscpRemoteCommand EscpRemoteCommandAt(std::string_view in, std::size_t pos)
{
    EscpRemoteCommand command;
    if (in.size() - pos < 4)
        return command;
    command.known = true;
    command.ends = At(in, pos) == 27 && in.substr(pos + 1, 3) == std::string_view("\0\0\0", 3);
    if (!command.ends)
        command.data = Word(in, pos + 2);
    return command;
}

} // namespace quillmar::output
