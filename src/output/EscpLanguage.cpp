#include "output/EscpLanguage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char Esc = 27;
constexpr int TwipsPerInch = 1440;
// A cut command longer than this is given up; its bytes are dropped.
constexpr std::size_t LongestHeldCommand = 64;
constexpr std::string_view JobLanguagePrefix = "@EJL";
// A job-language line longer than this is given up; its bytes are dropped.
constexpr std::size_t LongestJobLanguageLine = 1024;
// Blanks waiting for text are let go at this many, so that memory stays bounded.
constexpr std::size_t LongestBlankRun = 4096;

unsigned char At(std::string_view in, std::size_t pos)
{
    return static_cast<unsigned char>(in[pos]);
}

// "n" parameters given as 0/1 or as the digits '0'/'1'.
bool On(unsigned char n)
{
    return (n & 1) != 0;
}

// Bytes per column of a bit image mode of ESC *: 8-dot modes one, 24-dot three, 48-dot six.
std::size_t BytesPerColumn(unsigned char mode)
{
    return mode < 32 ? 1 : mode < 64 ? 3 : 6;
}

} // namespace

EscpLanguage::EscpLanguage(const DosTextOptions& options)
    : m_options(options)
    , m_writer(InitialPrintState(options))
    , m_codePage(options.codePage)
    , m_blankStart(InitialPrintState(options))
{
    reset();
}

void EscpLanguage::reset()
{
    m_state = PrintState();
    m_state.halfPoints = m_options.fontHalfPoints;
    // The printer's own line spacing: a sixth of an inch.
    m_state.lineSpacing = TwipsPerInch / 6;
    m_codePage = m_options.codePage;
    m_pitch = 10;
    m_condensed = m_doubleWidth = m_lineDoubleWidth = m_emphasized = m_doubleStrike = false;
    m_bitModes.reset();
}

// Pitch selects the font size (10 cpi is the slot's size); condensed and double width
// change the width of the characters only.
void EscpLanguage::updateFont()
{
    m_state.halfPoints = std::max(2, static_cast<int>(std::lround(m_options.fontHalfPoints * 10 / m_pitch)));
    double scale = 1;
    if (m_condensed)
        scale = m_pitch >= 12 ? 0.6 : 10 / 17.14;
    if (m_doubleWidth || m_lineDoubleWidth)
        scale *= 2;
    m_state.scaleX = static_cast<int>(std::lround(scale * 100));
    m_state.bold = m_emphasized || m_doubleStrike;
}

void EscpLanguage::raw(std::string_view in, std::string& out, bool final)
{
    std::string joined;
    in = withHeld(in, joined);
    std::size_t pos = 0;
    while (pos < in.size()) {
        if (skipOwed(in, pos))
            continue;
        if (m_runLengthLeft > 0 || m_remote) {
            if (!skipRead(in, pos, final))
                break;
            continue;
        }
        if (m_jobLanguage) {
            // Lines of Epson's job language behind ESC SOH: "@EJL 1284.4", "@EJL SET ...".
            const std::string_view rest = in.substr(pos, JobLanguagePrefix.size());
            if (rest.size() < JobLanguagePrefix.size() && JobLanguagePrefix.substr(0, rest.size()) == rest
                && !final) {
                m_hold.assign(rest);
                break;
            }
            if (rest != JobLanguagePrefix) {
                m_jobLanguage = false;
                continue;
            }
            const std::size_t end = in.find('\n', pos);
            if (end != std::string_view::npos) {
                pos = end + 1;
                continue;
            }
            if (!final && in.size() - pos < LongestJobLanguageLine)
                m_hold.assign(in.substr(pos));
            break;
        }
        const unsigned char c = At(in, pos);
        if (c == ' ' || c == '\t') {
            blank(out, static_cast<char>(c));
            ++pos;
            continue;
        }
        if (c > 0x20 && c != 0x7F) {
            m_seenText = true;
            keepBlanks(out);
            m_writer.sync(out, m_state);
            // Runs of ASCII go in one piece.
            std::size_t end = pos + 1;
            if (c < 0x80) {
                while (end < in.size() && At(in, end) >= 0x20 && At(in, end) < 0x7F)
                    ++end;
                out.append(in.substr(pos, end - pos));
            } else {
                AppendCharacter(out, c, m_codePage);
            }
            pos = end;
            continue;
        }
        const std::size_t length = command(in, pos, out);
        if (length == 0) {
            if (!final && in.size() - pos < LongestHeldCommand)
                m_hold.assign(in.substr(pos));
            break;
        }
        pos += length;
    }
    if (final)
        plainBlanks(out);
}

// A blank is as wide as the characters around it, and underlined with them: it takes the
// state of when it was written, once text follows it on the line. Blanks at the end of a
// line take no state, so that a line of blanks stays blank.
void EscpLanguage::blank(std::string& out, char c)
{
    if (m_blanks.size() > LongestBlankRun)
        keepBlanks(out);
    if (m_blanks.empty())
        m_blankStart = m_writer;
    m_writer.sync(m_blanks, m_state);
    m_blanks += c;
    m_plainBlanks += c;
}

void EscpLanguage::keepBlanks(std::string& out)
{
    out += m_blanks;
    m_blanks.clear();
    m_plainBlanks.clear();
}

void EscpLanguage::plainBlanks(std::string& out)
{
    if (m_blanks.empty())
        return;
    out += m_plainBlanks;
    m_writer = m_blankStart;
    m_blanks.clear();
    m_plainBlanks.clear();
}

bool EscpLanguage::skipRead(std::string_view in, std::size_t& pos, bool final)
{
    const std::size_t left = in.size() - pos;
    if (m_runLengthLeft > 0) {
        // A counter below 128 is followed by that many bytes plus one; above, by one byte
        // that repeats 257 minus the counter times.
        const unsigned char counter = At(in, pos);
        const std::size_t bytes = counter < 128 ? counter + 1u : 257u - counter;
        m_skip = counter < 128 ? bytes : 1;
        m_runLengthLeft -= std::min(bytes, m_runLengthLeft);
        ++pos;
        return true;
    }
    // Remote mode: two letters, a length of two bytes and the data, up to ESC NUL NUL NUL.
    if (left < 4) {
        if (!final)
            m_hold.assign(in.substr(pos));
        return false;
    }
    if (At(in, pos) == Esc && in.substr(pos + 1, 3) == std::string_view("\0\0\0", 3))
        m_remote = false;
    else
        m_skip = At(in, pos + 2) + 256u * At(in, pos + 3);
    pos += 4;
    return true;
}

std::size_t EscpLanguage::command(std::string_view in, std::size_t pos, std::string& out)
{
    switch (At(in, pos)) {
    case '\r':
        plainBlanks(out);
        out += '\r';
        break;
    case '\n':
    case '\v':
    case '\f':
        plainBlanks(out);
        // Double width by SO ends with the line.
        out += At(in, pos) == '\f' ? '\f' : '\n';
        if (At(in, pos) == '\f')
            m_writer.newPage();
        if (m_lineDoubleWidth) {
            m_lineDoubleWidth = false;
            updateFont();
        }
        break;
    case 14: // SO
        m_lineDoubleWidth = true;
        updateFont();
        break;
    case 20: // DC4
        m_lineDoubleWidth = m_doubleWidth = false;
        updateFont();
        break;
    case 15: // SI
        m_condensed = true;
        updateFont();
        break;
    case 18: // DC2
        m_condensed = false;
        updateFont();
        break;
    case Esc:
        return escape(in, pos, out);
    default: // BEL, BS, CAN, DC1, DC3, DEL and the rest: nothing to print
        break;
    }
    return 1;
}

std::size_t EscpLanguage::escape(std::string_view in, std::size_t pos, std::string& out)
{
    const std::size_t left = in.size() - pos;
    if (left < 2)
        return 0;
    const unsigned char code = At(in, pos + 1);
    // Commands with a fixed number of parameter bytes.
    auto need = [&](std::size_t parameters) { return left >= 2 + parameters; };
    auto n = [&](std::size_t i) { return At(in, pos + 2 + i); };
    switch (code) {
    case '@':
        reset();
        updateFont();
        return 2;
    case 'E':
    case 'F':
        m_emphasized = code == 'E';
        updateFont();
        return 2;
    case 'G':
    case 'H':
        m_doubleStrike = code == 'G';
        updateFont();
        return 2;
    case '4':
    case '5':
        m_state.italic = code == '4';
        return 2;
    case 'P':
    case 'M':
    case 'g':
        m_pitch = code == 'P' ? 10 : code == 'M' ? 12 : 15;
        updateFont();
        return 2;
    case 1: // ESC SOH: job language lines follow
        m_jobLanguage = true;
        return 2;
    case 15: // ESC SI
        m_condensed = true;
        updateFont();
        return 2;
    case 14: // ESC SO
        m_lineDoubleWidth = true;
        updateFont();
        return 2;
    case '0':
        m_state.lineSpacing = TwipsPerInch / 8;
        return 2;
    case '2':
        m_state.lineSpacing = TwipsPerInch / 6;
        return 2;
    case 'T':
        m_state.script = 0;
        return 2;
    case '-':
    case 'W':
    case '!':
    case '3':
    case 'A':
    case 'C':
    case 'J':
    case 'S':
    case 't':
    case 'l':
    case '+':
        break;
    case '*': { // bit image: m n1 n2 and the columns
        if (!need(3))
            return 0;
        m_skip = (n(1) + 256u * n(2)) * BytesPerColumn(n(0));
        m_leftOut.images += m_skip > 0 ? 1 : 0;
        return 5;
    }
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
        if (!need(2))
            return 0;
        // In the mode of ESC * that ESC ? gave the command.
        m_skip = (n(0) + 256u * n(1))
            * BytesPerColumn(static_cast<unsigned char>(*m_bitModes.modeOf(static_cast<char>(code))));
        m_leftOut.images += m_skip > 0 ? 1 : 0;
        return 4;
    case '^': // 9-pin 9-dot graphics: two bytes a column
        if (!need(3))
            return 0;
        m_skip = 2 * (n(1) + 256u * n(2));
        m_leftOut.images += m_skip > 0 ? 1 : 0;
        return 5;
    case '(': { // ESC/P2 extended commands: a letter, a length of two bytes and the data
        if (!need(3))
            return 0;
        const std::size_t length = n(1) + 256u * n(2);
        const bool read
            = (n(0) == 't' && length == 3) || (n(0) == 'C' && length == 2) || (n(0) == 'R' && length == 8);
        if (!read) {
            m_skip = length;
            m_leftOut.barcodes += n(0) == 'B' ? 1 : 0;
            return 5;
        }
        if (!need(3 + length))
            return 0;
        if (n(0) == 't' && n(5) == 0) {
            // Character table assignment (table, then the set as two bytes): PC437 and PC850
            // as code pages.
            if (n(4) == 1)
                m_codePage = 437;
            else if (n(4) == 3)
                m_codePage = 850;
        } else if (n(0) == 'R') {
            // Remote mode, which printer drivers use for their settings.
            m_remote = in.substr(pos + 5, 8) == std::string_view("\0REMOTE1", 8);
        } else if (n(0) == 'C' && !m_seenText) {
            // Page length in units of 1/360 inch.
            m_job.formLines = (n(3) + 256.0 * n(4)) / 60;
        }
        return 5 + length;
    }
    case '.': { // ESC/P2 raster graphics: c v h m nL nH, then m rows of nL + 256 nH dots
        if (!need(6))
            return 0;
        const std::size_t bytes = n(3) * ((n(4) + 256u * n(5) + 7) / 8);
        if (n(0) == 1)
            m_runLengthLeft = bytes;
        else
            m_skip = bytes;
        m_leftOut.images += bytes > 0 ? 1 : 0;
        return 8;
    }
    case 'D': // tab stops, ended by NUL
    case 'B': {
        const std::size_t end = in.find('\0', pos + 2);
        return end == std::string_view::npos ? 0 : end - pos + 1;
    }
    case 'b': {
        const std::size_t end = in.find('\0', pos + 3);
        return end == std::string_view::npos ? 0 : end - pos + 1;
    }
    case '?': // ESC ? c m: ESC K, L, Y or Z (c) prints in mode m of ESC *
        if (!need(2))
            return 0;
        m_bitModes.assign(static_cast<char>(n(0)), n(1));
        return 4;
    case 'X': // ESC X m nL nH: a font by pitch and size
        return need(3) ? 5 : 0;
    case '$':
    case '\\':
    case 'e':
    case 'f':
    case 'c':
        return need(2) ? 4 : 0;
    case ':':
        return need(3) ? 5 : 0;
    case 'N':
    case 'Q':
    case 'R':
    case 'x':
    case 'k':
    case 'w':
    case 'U':
    case 'p':
    case 'r':
    case ' ':
    case 'j':
    case 'a':
    case '/':
    case 'I':
    case 'i':
    case 's':
    case 'q':
    case 'm':
    case '%':
    case 'h':
    case 25: // EM
        return need(1) ? 3 : 0;
    default: // ESC and one character: O, 6, 7, 8, 9, <, #, =, > and the unknown
        return 2;
    }

    // Commands with one parameter byte that change the state.
    if (!need(1))
        return 0;
    const unsigned char v = n(0);
    switch (code) {
    case '-':
        m_state.underline = On(v);
        break;
    case 'W':
        m_doubleWidth = On(v);
        updateFont();
        break;
    case '!':
        m_pitch = (v & 1) ? 12 : 10;
        m_condensed = (v & 4) != 0;
        m_emphasized = (v & 8) != 0;
        m_doubleStrike = (v & 16) != 0;
        m_doubleWidth = (v & 32) != 0;
        m_state.italic = (v & 64) != 0;
        m_state.underline = (v & 128) != 0;
        updateFont();
        break;
    case '3':
        if (v > 0)
            m_state.lineSpacing = v * TwipsPerInch / 180;
        break;
    case 'A':
        if (v > 0)
            m_state.lineSpacing = v * TwipsPerInch / 60;
        break;
    case '+':
        if (v > 0)
            m_state.lineSpacing = v * TwipsPerInch / 360;
        break;
    case 'J': {
        // A paper feed of n/180 inch: the line ends there, that far below the one before.
        plainBlanks(out);
        PrintState once = m_state;
        once.lineSpacing = std::max(1, v * TwipsPerInch / 180);
        m_writer.sync(out, once);
        out += '\n';
        break;
    }
    case 'C':
        if (v == 0) { // ESC C NUL n: the page length in inches
            if (!need(2))
                return 0;
            if (!m_seenText && n(1) > 0)
                m_job.formLines = n(1) * 6.0;
            return 4;
        }
        if (!m_seenText)
            m_job.formLines = v * static_cast<double>(m_state.lineSpacing) / (TwipsPerInch / 6);
        break;
    case 'S':
        m_state.script = On(v) ? -1 : 1;
        break;
    case 't':
        if (v == 1 || v == '1')
            m_codePage = 437;
        else if (v == 0 || v == '0' || v == 3 || v == '3')
            m_codePage = m_options.codePage;
        break;
    case 'l':
        if (!m_seenText)
            m_job.leftMargin = v * 72 / m_pitch;
        break;
    default:
        break;
    }
    return 3;
}
