#include "output/PclLanguage.h"

#include "output/CodePages.h"
#include "output/EscpLanguage.h"
#include "output/PclSequence.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace quillmar::output {

namespace {

constexpr char Esc = 27;
constexpr std::string_view Marker = "<$RTF>";
constexpr std::string_view UniversalExit = "\x1b%-12345X";
// A cut sequence longer than this is no sequence; its bytes pass as they are.
constexpr std::size_t LongestHeldSequence = 256;
constexpr int TwipsPerInch = 1440;
constexpr int SixthInch = TwipsPerInch / 6;

int Rounded(double value, int low, int high)
{
    return static_cast<int>(
        std::lround(std::clamp(value, static_cast<double>(low), static_cast<double>(high))));
}

// A parameter as a whole number, cut toward zero. A job may write any number of digits: a
// value beyond int's range counts as the nearest one it holds.
int Whole(double value)
{
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, low, high));
}

// The length of an RTF marker the escape-code table wrote at text[pos]: the marker, its
// control word with any number, and the blank that ends it.
std::size_t MarkerLength(std::string_view text, std::size_t pos)
{
    if (text.compare(pos, Marker.size(), Marker) != 0)
        return 0;
    std::size_t end = pos + Marker.size();
    while (end < text.size()
        && ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z')))
        ++end;
    if (end < text.size() && text[end] == '-')
        ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end < text.size() && text[end] == ' ')
        ++end;
    return end - pos;
}

std::optional<std::string> PaperOfPcl(int value)
{
    switch (value) {
    case 1:
        return "Executive";
    case 2:
        return "Letter";
    case 3:
        return "Legal";
    case 26:
        return "A4";
    case 27:
        return "A5";
    default:
        return std::nullopt;
    }
}

// A pitch whose first value has no sign: a font selection with one ("ESC(s2H",
// "ESC(s10h12V"), or a pitch mode ("ESC&k0S").
bool GivesPitch(const PclSequence& sequence)
{
    if (sequence.status != PclSequence::Complete)
        return false;
    char letter = 0;
    if (sequence.parameterChar == '(' && sequence.groupChar == 's')
        letter = 'H';
    else if (sequence.parameterChar == '&' && sequence.groupChar == 'k')
        letter = 'S';
    else
        return false;
    const std::string_view first = sequence.parts.front().value;
    if (!first.empty() && (first.front() == '+' || first.front() == '-'))
        return false;
    return std::any_of(sequence.parts.begin(), sequence.parts.end(),
        [letter](const PclSequence::Part& part) { return part.letter == letter; });
}

// The value of "@PJL SET <name> = <value>" in capitals, with its blanks left out; empty
// for another line.
std::string PjlSetting(std::string_view line, std::string_view name)
{
    std::string words;
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            words += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string prefix = "@PJLSET" + std::string(name) + "=";
    return words.compare(0, prefix.size(), prefix) == 0 ? words.substr(prefix.size()) : std::string();
}

} // namespace

PclLanguage::PclLanguage(const DosTextOptions& options)
    : m_options(options)
    , m_writer(InitialPrintState(options))
    , m_codePage(options.codePage)
{
    m_initial.halfPoints = options.fontHalfPoints;
    if (options.linesPerPage > 0)
        m_initial.lineSpacing = SixthInch;
    m_state = m_initial;
}

void PclLanguage::raw(std::string_view in, std::string& out, bool final)
{
    std::string joined;
    in = withHeld(in, joined);
    std::size_t pos = 0;
    while (pos < in.size()) {
        if (skipOwed(in, pos))
            continue;
        const std::size_t esc = in.find(Esc, pos);
        if (esc == std::string_view::npos) {
            out.append(in.substr(pos));
            return;
        }
        out.append(in.substr(pos, esc - pos));
        const PclSequence sequence = ReadPclSequence(in, esc);
        if (sequence.status == PclSequence::Incomplete && !final && in.size() - esc < LongestHeldSequence) {
            m_hold.assign(in.substr(esc));
            return;
        }
        countGraphics(sequence);
        if (sequence.status == PclSequence::Complete && sequence.parameterChar != 0
            && sequence.parts.back().letter == 'W') {
            // A count beyond int's range (beyond any spool file) skips the rest.
            m_skip = static_cast<std::size_t>(std::max(0, Whole(PclValue(sequence.parts.back().value))));
            pos = esc + sequence.length;
            continue;
        }
        // Everything else is read after the escape-code table. A pitch is read by its
        // syntax alone: the table's entries for the short forms ("ESC(s2H", "ESC&k0S") give
        // sizes that are not the pitch, so its first value gets a sign that no entry matches.
        out += Esc;
        pos = esc + 1;
        if (GivesPitch(sequence)) {
            out.append(in.substr(pos, 2));
            out += '+';
            pos += 2;
        }
    }
}

// Raster graphics are left out of the pages: each picture, from its start ("ESC*r#A", or
// its first row) to its end ("ESC*rB", "ESC*rC"), counts once.
void PclLanguage::countGraphics(const PclSequence& sequence)
{
    if (sequence.status != PclSequence::Complete || sequence.parameterChar != '*')
        return;
    for (const PclSequence::Part& part : sequence.parts) {
        if (sequence.groupChar == 'r' && (part.letter == 'B' || part.letter == 'C')) {
            m_inRaster = false;
        } else if ((sequence.groupChar == 'r' && part.letter == 'A')
            || (sequence.groupChar == 'b' && part.letter == 'W' && PclValue(part.value) > 0)) {
            m_leftOut.images += m_inRaster ? 0 : 1;
            m_inRaster = true;
        }
    }
}

void PclLanguage::setFormLength(double lines)
{
    if (m_state.lineSpacing == 0)
        m_state.lineSpacing = SixthInch;
    if (lines > 0)
        m_job.formLines = lines * m_state.lineSpacing / SixthInch;
}

void PclLanguage::act(const PclSequence& sequence)
{
    if (sequence.status != PclSequence::Complete)
        return;
    if (sequence.parameterChar == 0) {
        if (sequence.command == 'E') {
            m_state = m_initial;
            m_codePage = m_options.codePage;
            m_pitch = 10;
        }
        return;
    }
    const char p = sequence.parameterChar;
    const char g = sequence.groupChar;
    if (p == '(' && g == 0 && sequence.parts.size() == 1) {
        const PclSequence::Part& part = sequence.parts.front();
        if (const auto codePage = CodePageOfSymbolSet(std::string(part.value) + part.letter))
            m_codePage = *codePage;
        return;
    }
    const bool job = !m_seenText;
    bool pitchGiven = false;
    for (const PclSequence::Part& part : sequence.parts) {
        const double v = PclValue(part.value);
        const char l = part.letter;
        if (p == '&' && g == 'l') {
            if (l == 'O' && job)
                m_job.landscape = (Whole(v) & 1) != 0;
            else if (l == 'A' && job && PaperOfPcl(Whole(v)))
                m_job.paper = PaperOfPcl(Whole(v));
            else if (l == 'D' && v > 0)
                m_state.lineSpacing = Rounded(TwipsPerInch / v, 1, 32767);
            else if (l == 'C' && v > 0)
                m_state.lineSpacing = Rounded(v * 30, 1, 32767);
            else if (l == 'E' && job)
                m_job.topMargin = v * (m_state.lineSpacing > 0 ? m_state.lineSpacing : SixthInch) / 20.0;
            else if (l == 'F' && job)
                setFormLength(v);
            else if (l == 'P' && job && !m_job.formLines)
                setFormLength(v); // a page length, unless a text length is given

            else if (l == 'X' && job && v >= 1)
                m_job.copies = Rounded(v, 1, 999);
            else if (l == 'H' && job && v >= 1)
                m_job.paperSource = Whole(v);
            else if (l == 'S' && job && v >= 0 && v <= 2)
                m_job.duplex = Whole(v);
        } else if (p == '&' && g == 'a') {
            if (l == 'L' && job)
                m_job.leftMargin = v * 72 / m_pitch;
            else if (l == 'M' && job)
                m_job.lineEnd = (v + 1) * 72 / m_pitch;
        } else if (p == '(' && g == 's') {
            if (l == 'H' && v > 0) {
                m_pitch = v;
                m_state.halfPoints = Rounded(240 / v, 2, 2000);
                pitchGiven = true;
            } else if (l == 'V' && v > 0 && !pitchGiven) {
                m_state.halfPoints = Rounded(2 * v, 2, 2000);
            } else if (l == 'B') {
                m_state.bold = v > 0;
            } else if (l == 'S') {
                m_state.italic = (Whole(v) & 3) == 1;
            }
        } else if (p == '&' && g == 'd') {
            m_state.underline = l == 'D';
        } else if (p == '&' && g == 'k' && l == 'S') {
            const int mode = Whole(v);
            if (mode == 0 || mode == 2 || mode == 4) {
                m_pitch = mode == 0 ? 10 : mode == 2 ? 16.67 : 12;
                m_state.halfPoints = Rounded(240 / m_pitch, 2, 2000);
            }
        }
    }
}

void PclLanguage::actPjl(std::string_view line)
{
    if (m_seenText)
        return;
    for (const std::string_view name : { "COPIES", "QTY" }) {
        const std::string value = PjlSetting(line, name);
        if (!value.empty() && value.size() <= 9 && value.find_first_not_of("0123456789") == std::string::npos
            && std::stoi(value) >= 1)
            m_job.copies = std::min(std::stoi(value), 999);
    }
    // Two-sided printing bound on the long edge unless BINDING says the short one.
    if (const std::string binding = PjlSetting(line, "BINDING");
        binding == "LONGEDGE" || binding == "SHORTEDGE") {
        m_binding = binding == "LONGEDGE" ? 1 : 2;
        if (m_job.duplex.value_or(0) != 0)
            m_job.duplex = m_binding;
    }
    if (const std::string duplex = PjlSetting(line, "DUPLEX"); duplex == "ON" || duplex == "OFF")
        m_job.duplex = duplex == "ON" ? m_binding : 0;
}

std::string PclLanguage::line(std::string_view text)
{
    std::string out;
    // PJL job control between jobs is no text of the job, also behind a universal exit;
    // its copies and duplex count like the job's own commands.
    std::string_view pjl = text;
    while (pjl.substr(0, UniversalExit.size()) == UniversalExit)
        pjl.remove_prefix(UniversalExit.size());
    if (pjl.substr(0, 4) == "@PJL") {
        actPjl(pjl);
        return out;
    }
    out.reserve(text.size() + 16);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c == Esc) {
            const PclSequence sequence = ReadPclSequence(text, pos);
            act(sequence);
            pos += std::max<std::size_t>(1, sequence.length);
            continue;
        }
        if (const std::size_t marker = c == '<' ? MarkerLength(text, pos) : 0) {
            out.append(text.substr(pos, marker));
            pos += marker;
            continue;
        }
        ++pos;
        if (c < 0x20 && c != '\t')
            continue;
        // Blanks take no state, so that a line of blanks stays blank.
        if (c > 0x20) {
            m_seenText = true;
            m_writer.sync(out, m_state);
            // Runs of ASCII go in one piece, up to a command or a marker.
            if (c < 0x7F) {
                std::size_t end = pos;
                while (end < text.size() && text[end] >= 0x20 && text[end] < 0x7F && text[end] != '<')
                    ++end;
                out.append(text.substr(pos - 1, end - pos + 1));
                pos = end;
                continue;
            }
        }
        AppendCharacter(out, c, m_codePage);
    }
    return out;
}

PlainTextLanguage::PlainTextLanguage(const DosTextOptions& options)
    : m_codePage(options.codePage)
    , m_state(InitialPrintState(options))
    , m_writer(m_state)
{
    if (options.linesPerPage > 0)
        m_state.lineSpacing = SixthInch;
}

std::string PlainTextLanguage::line(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c == Esc) {
            pos += std::max<std::size_t>(1, ReadPclSequence(text, pos).length);
            continue;
        }
        ++pos;
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            continue;
        // Blanks take no state, so that a line of blanks stays blank.
        if (c > 0x20) {
            m_writer.sync(out, m_state);
            // Runs of ASCII go in one piece.
            if (c < 0x7F) {
                std::size_t end = pos;
                while (end < text.size() && text[end] >= 0x20 && text[end] < 0x7F)
                    ++end;
                out.append(text.substr(pos - 1, end - pos + 1));
                pos = end;
                continue;
            }
        }
        AppendCharacter(out, c, m_codePage);
    }
    return out;
}

std::unique_ptr<PrinterLanguage> MakePrinterLanguage(const DosTextOptions& options)
{
    switch (options.emulation) {
    case Emulation::EscP:
        return std::make_unique<EscpLanguage>(options);
    case Emulation::Text:
        return std::make_unique<PlainTextLanguage>(options);
    case Emulation::Pcl:
        break;
    }
    return std::make_unique<PclLanguage>(options);
}

} // namespace quillmar::output
