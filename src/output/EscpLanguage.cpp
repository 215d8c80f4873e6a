#include "output/EscpLanguage.h"

#include "output/EscpCommands.h"
#include "output/HeldBytes.h"

#include <algorithm>
#include <cmath>

namespace quillmar::output {

namespace {

constexpr char Esc = 27;
constexpr int TwipsPerInch = 1440;
// A cut command longer than this is given up; its bytes are dropped.
constexpr std::size_t LongestHeldCommand = 64;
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
            if (!SkipEscpJobLanguage(in, pos, final, m_jobLanguage, m_hold))
                break;
            continue;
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
            HoldCutCommand(m_hold, in, pos, final, LongestHeldCommand);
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
    const EscpRemoteCommand remote = EscpRemoteCommandAt(in, pos);
    if (!remote.known) {
        if (!final)
            m_hold.assign(in.substr(pos));
        return false;
    }
    m_remote = !remote.ends;
    m_skip = remote.data;
    pos += remote.header;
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
    const EscpCommandSize size = EscpCommandSizeAt(in, pos, m_bitModes);
    if (!size.known)
        return 0;
    const unsigned char code = At(in, pos + 1);
    auto n = [&](std::size_t i) { return At(in, pos + 2 + i); };
    switch (code) {
    case '@':
        reset();
        updateFont();
        break;
    case 'E':
    case 'F':
        m_emphasized = code == 'E';
        updateFont();
        break;
    case 'G':
    case 'H':
        m_doubleStrike = code == 'G';
        updateFont();
        break;
    case '4':
    case '5':
        m_state.italic = code == '4';
        break;
    case 'P':
    case 'M':
    case 'g':
        m_pitch = code == 'P' ? 10 : code == 'M' ? 12 : 15;
        updateFont();
        break;
    case 1: // ESC SOH: job language lines follow
        m_jobLanguage = true;
        break;
    case 15: // ESC SI
        m_condensed = true;
        updateFont();
        break;
    case 14: // ESC SO
        m_lineDoubleWidth = true;
        updateFont();
        break;
    case '0':
        m_state.lineSpacing = TwipsPerInch / 8;
        break;
    case '2':
        m_state.lineSpacing = TwipsPerInch / 6;
        break;
    case 'T':
        m_state.script = 0;
        break;
    case '*':
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
    case '^':
        // Bit images: their columns are skipped.
        m_skip = size.data;
        m_leftOut.images += m_skip > 0 ? 1 : 0;
        break;
    case '(': { // ESC/P2 extended commands: a letter, a length of two bytes and the data
        const unsigned char letter = n(0);
        const std::size_t length = size.data;
        const bool read = (letter == 't' && length == 3) || (letter == 'C' && length == 2)
            || (letter == 'R' && length == 8);
        if (!read) {
            m_skip = length;
            m_leftOut.barcodes += letter == 'B' ? 1 : 0;
            break;
        }
        if (in.size() - pos < size.header + length)
            return 0;
        if (letter == 't' && n(5) == 0) {
            // Character table assignment (table, then the set as two bytes): PC437 and PC850
            // as code pages.
            if (n(4) == 1)
                m_codePage = 437;
            else if (n(4) == 3)
                m_codePage = 850;
        } else if (letter == 'R') {
            // Remote mode, which printer drivers use for their settings.
            m_remote = in.substr(pos + 5, 8) == std::string_view("\0REMOTE1", 8);
        } else if (letter == 'C' && !m_seenText) {
            // Page length in units of 1/360 inch.
            m_job.formLines = (n(3) + 256.0 * n(4)) / 60;
        }
        return size.header + length;
    }
    case '.': // ESC/P2 raster graphics: skipped row by row
        if (size.runLength)
            m_runLengthLeft = size.data;
        else
            m_skip = size.data;
        m_leftOut.images += size.data > 0 ? 1 : 0;
        break;
    case '?': // ESC ? c m: ESC K, L, Y or Z (c) prints in mode m of ESC *
        m_bitModes.assign(static_cast<char>(n(0)), n(1));
        break;
    case 'C':
        if (m_seenText)
            break;
        if (n(0) == 0) { // ESC C NUL n: the page length in inches
            if (n(1) > 0)
                m_job.formLines = n(1) * 6.0;
        } else {
            m_job.formLines = n(0) * static_cast<double>(m_state.lineSpacing) / (TwipsPerInch / 6);
        }
        break;
    default:
        if (size.header == 3)
            setting(code, n(0), out);
        break;
    }
    return size.header;
}

// The commands of one parameter byte that change the state.
void EscpLanguage::setting(unsigned char code, unsigned char v, std::string& out)
{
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
}

} // namespace quillmar::output
