/*
 * Reads a PCL print job as it arrives in chunks and turns it into positioned marks (characters,
 * filled areas, rasters and HP-GL/2 drawings) on pages that PageMarks hands to the sink. add()
 * feeds each chunk and finish() ends the job. process() loops over the bytes and, in order, serves
 * owed binary data (m_data, m_owed), a macro being defined, a PJL line, plain text and escape
 * sequences; bytes cut at a chunk's end are kept in m_hold for the next call. act() sends each
 * complete sequence to actFont, actPage, actPosition, actArea, actRaster or actMacro, and in
 * HP-GL/2 mode text goes to m_plotter. Positions are in points, the cursor's x from the logical
 * page's left edge (logicalLeft() is added when a mark is placed) and y from the sheet's top;
 * macros and overlays run process() again one level deeper and share one byte budget.
 */
#include "output/PclPageReader.h"

#include "output/CodePages.h"
#include "output/HeldBytes.h"
#include "output/PclRasterRows.h"
#include "output/PclSequence.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace quillmar::output {

namespace {

constexpr char Esc = 27;
// A cut sequence longer than this is no sequence; its bytes are read as they come.
constexpr std::size_t LongestHeldSequence = 256;
// Bytes that begin a line of PJL job control when they stand at the start of a line.
constexpr std::string_view Pjl = "@PJL";
// Ends a macro definition; the definition's bytes before it are stored as they are, and it is
// dropped.
constexpr std::string_view MacroEnd = "\x1b&f1X";
// Cap on the stack of cursor positions pushed by ESC&f0S; pushes beyond it are ignored.
constexpr std::size_t MaxPushedPositions = 20;
// Slack in points for comparing positions, so rounding cannot push a cursor past a limit it
// reached exactly.
constexpr double Epsilon = 1e-6;

// A parameter as a whole number, cut toward zero and held within int's range.
int Whole(double value)
{
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // NaN, which clamp cannot order, becomes 0; clamping in double before the cast keeps the
    // conversion defined, e.g. 1e12 becomes INT_MAX.
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, low, high));
}

// Clamps to [low, high], with NaN taken as low, so a malformed parameter lands on the lower bound
// instead of spreading NaN through positions.
double Limited(double value, double low, double high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// A parameter written with a sign moves from the current position: "+30" adds 30, "30" sets it.
bool Relative(std::string_view value)
{
    return !value.empty() && (value.front() == '+' || value.front() == '-');
}

// HP's shading levels: a requested percentage prints as the nearest of its eight greys.
int ShadeLevel(int percent)
{
    // Bands are checked in rising order: e.g. 25 is past 20 and within 35, so it gives 30; 100 or
    // more gives solid black.
    if (percent <= 0)
        return 0;
    if (percent <= 2)
        return 2;
    if (percent <= 10)
        return 10;
    if (percent <= 20)
        return 15;
    if (percent <= 35)
        return 30;
    if (percent <= 55)
        return 45;
    if (percent <= 80)
        return 70;
    if (percent <= 99)
        return 90;
    return 100;
}

// The share of black of HP's cross-hatch patterns, lines one dot wide eight to sixteen dots
// apart, as a grey for text drawn in them.
constexpr int HatchInk = 15;

// Only these raster resolutions are taken by ESC*t#R; any other value leaves the current one.
bool IsResolution(int dpi)
{
    return dpi == 75 || dpi == 100 || dpi == 150 || dpi == 200 || dpi == 300 || dpi == 600;
}

// Page width and height in points are held between one inch and 200 inches, NaN giving one inch,
// before the page marks are sized from them.
PclPageReader::Options Limited(PclPageReader::Options options)
{
    options.width = Limited(options.width, 72, 14400);
    options.height = Limited(options.height, 72, 14400);
    return options;
}

} // namespace

// m_marks and m_plotter are built on the limited options; reset() then puts the job state at the
// printer's defaults.
PclPageReader::PclPageReader(const Options& options, Measure measure, PageSink sink)
    : m_options(Limited(options))
    , m_measure(std::move(measure))
    , m_marks(m_options.width, m_options.height, std::move(sink))
    , m_plotter(m_marks)
    , m_codePage(options.codePage)
{
    reset();
}

PclPageReader::~PclPageReader() = default;

// The left edge of HP's logical page, in dots of 300 inside the sheet: 75 (a quarter inch)
// on Letter, Legal and Executive, 71 on the ISO sizes; 60 and 59 when the sheet lies on its
// side.
double PclPageReader::logicalLeft() const
{
    const bool landscape = m_options.width > m_options.height;
    const double across = std::min(m_options.width, m_options.height);
    // A5, A4 and A3 are 148, 210 and 297 mm across.
    const bool iso
        = std::fabs(across - 419.53) < 1 || std::fabs(across - 595.28) < 1 || std::fabs(across - 841.89) < 1;
    const int dots = landscape ? (iso ? 59 : 60) : (iso ? 71 : 75);
    // Dots of 300 per inch become points: 75 dots is 18 points, 71 dots about 17.04.
    return dots * 72.0 / 300;
}

// Printer reset: code page, fonts, HMI 7.2 points (10 characters per inch), VMI 12 points (6 lines
// per inch), units of 1/300 inch, patterns, raster and margins go back to their defaults; macro
// bodies, downloaded fonts and the overlay choice are not touched here.
void PclPageReader::reset()
{
    m_codePage = m_options.codePage;
    m_fonts = {};
    m_secondary = false;
    m_softSelected = { -1, -1 };
    m_hmi = 7.2;
    m_vmi = 12;
    m_perforationSkip = true;
    m_lineTermination = 0;
    m_underline = false;
    m_unit = 72.0 / 300;
    m_pushed.clear();
    m_areaWidth = m_areaHeight = 0;
    m_patternId = 0;
    m_patternType = 0;
    m_textInk = 100;
    m_textInkGrey = false;
    m_patterns.control(1, 0);
    m_patternOrigin = { logicalLeft(), 0 };
    m_resolution = 75;
    m_compression = 0;
    m_rasterWidth = m_rasterHeight = 0;
    // A top margin of half an inch, and text that ends half an inch above the sheet's bottom.
    m_topMargin = 36;
    m_textBottom = m_options.height - 36;
    resetMargins();
    // The first baseline lies three quarters of a line below the top margin: with VMI 12 and top
    // margin 36, y is 45.
    m_cursor = { m_leftMargin, m_topMargin + 0.75 * m_vmi };
    m_pastMargin = false;
    m_frameWidth = m_frameHeight = 0;
    m_plotWidth = m_plotHeight = 0;
    m_frameAnchor.reset();
    m_plotter.reset();
}

// Left margin at the logical page's left edge, right margin at its full width; used by reset, ESC9
// and page-format commands.
void PclPageReader::resetMargins()
{
    m_leftMargin = 0;
    m_rightMargin = logicalWidth();
}

// A sequence, a PJL prefix or a macro end cut by the chunk's end waits in m_hold until the next
// call.
void PclPageReader::add(std::string_view bytes)
{
    process(bytes, false);
}

// Held bytes are read as final, an open HP-GL/2 picture and raster are closed, and the last page
// ejects if it has marks or if no page ejected yet, so an empty job still gives one page.
void PclPageReader::finish()
{
    process({}, true);
    if (m_hpgl)
        leaveHpgl(0);
    if (m_rasterActive)
        endRaster();
    if (m_marks.marked() || m_marks.pagesDone() == 0)
        ejectPage();
}

void PclPageReader::process(std::string_view in, bool final)
{
    std::string joined;
    in = JoinHeld(m_hold, in, joined);
    std::size_t pos = 0;
    // Each pass serves one state, in this order: owed binary data, a macro definition, a PJL line,
    // plain text, then one escape sequence.
    while (pos < in.size()) {
        if (m_data != Data::None) {
            // No more than is owed and no more than this chunk holds; the rest of the data comes
            // with later chunks.
            const std::size_t n = std::min(m_owed, in.size() - pos);
            // Data is gathered up to MaxRowBytes; past that, the command's remaining bytes are
            // still counted off but discarded, with one note.
            if (m_data != Data::Skip && m_received.size() + n <= MaxRowBytes) {
                m_received.append(in.substr(pos, n));
            } else if (m_data != Data::Skip) {
                note("gegevens van meer dan " + std::to_string(MaxRowBytes >> 20)
                    + " MiB in één opdracht (rasterrijen, lettertypen, vulpatronen) zijn weggelaten");
                m_data = Data::Skip;
            }
            m_owed -= n;
            pos += n;
            // Only once every owed byte is in is the data acted on, by the kind its announcing
            // command set; m_data is cleared first and the local copy decides.
            if (m_owed == 0) {
                const Data data = m_data;
                m_data = Data::None;
                // Transparent print data (ESC&p#X) prints every byte through the font, control
                // bytes included, with no line or page control.
                if (data == Data::RasterRow)
                    rasterData(m_received);
                else if (data == Data::Text)
                    for (const char c : m_received)
                        printByte(static_cast<unsigned char>(c));
                else if (data == Data::FontHeader)
                    if (std::string problem = m_softFonts.header(m_fontId, m_received); !problem.empty())
                        note(std::move(problem));
                if (data == Data::Pattern)
                    if (std::string problem = m_patterns.define(m_patternId, m_received); !problem.empty())
                        note(std::move(problem));
                if (data == Data::Glyph)
                    if (std::string problem = m_softFonts.glyph(m_fontId, m_charCode, m_received);
                        !problem.empty())
                        note(std::move(problem));
                m_received.clear();
            }
            continue;
        }
        // While a macro is defined, bytes go into its body unread up to MacroEnd.
        if (m_defining >= 0) {
            // A definition is kept as it is written, up to its end.
            const std::size_t end = in.find(MacroEnd, pos);
            // take is the part of this chunk that belongs to the body.
            std::size_t take = end == std::string_view::npos ? in.size() - pos : end - pos;
            // With no end in sight, all but the last MacroEnd.size() - 1 bytes are stored now and
            // those are held, as they may begin an end cut by the chunk: with 10 bytes left, 6 are
            // stored and 4 held.
            if (end == std::string_view::npos && !final && take >= MacroEnd.size() - 1) {
                take -= MacroEnd.size() - 1;
                m_hold.assign(in.substr(pos + take));
            } else if (end == std::string_view::npos && !final) {
                m_hold.assign(in.substr(pos));
                return;
            }
            std::string& body = m_macros[m_defining];
            // The body takes only what remains of MaxMacroBytes over all macros together, which
            // m_macroBytes counts; once the total is reached nothing more is kept.
            const std::size_t fits = std::min(take, MaxMacroBytes - std::min(MaxMacroBytes, m_macroBytes));
            body.append(in.substr(pos, fits));
            m_macroBytes += fits;
            if (fits < take)
                note("macro's groter dan " + std::to_string(MaxMacroBytes / 1024) + " KiB zijn afgekapt");
            // pos passes everything taken even when less was kept, so a cut body still ends at its
            // own MacroEnd.
            pos += take;
            if (end != std::string_view::npos) {
                m_defining = -1;
                pos += MacroEnd.size();
            } else if (!m_hold.empty()) {
                return;
            }
            continue;
        }
        if (m_pjlLine) {
            // PJL lines between jobs are job control, never text.
            const std::size_t end = in.find('\n', pos);
            pos = end == std::string_view::npos ? in.size() : end + 1;
            // A line cut by the chunk's end keeps m_pjlLine set, so the next chunk is skipped up
            // to its newline as well.
            m_pjlLine = end == std::string_view::npos;
            continue;
        }
        // At a line's start "@PJL" opens a PJL line; a shorter prefix of it at the chunk's end,
        // such as "@P", is held until it can be told from text.
        if (m_lineStart && in[pos] == '@') {
            const std::string_view start = in.substr(pos, Pjl.size());
            if (start == Pjl) {
                m_pjlLine = true;
                continue;
            }
            if (start == Pjl.substr(0, start.size()) && !final) {
                m_hold.assign(start);
                return;
            }
        }
        if (in[pos] != Esc) {
            pos = processText(in, pos);
            continue;
        }
        // A sequence cut by the chunk's end is read again with the next chunk, unless this read is
        // final or the tail already reaches LongestHeldSequence bytes; then it is read as it
        // stands.
        const PclSequence sequence = ReadPclSequence(in, pos);
        if (sequence.status == PclSequence::Incomplete && !final && in.size() - pos < LongestHeldSequence) {
            m_hold.assign(in.substr(pos));
            return;
        }
        // At least one byte is consumed, so a sequence of length zero cannot stall the loop.
        pos += std::max<std::size_t>(1, sequence.length);
        m_lineStart = false;
        act(sequence);
    }
}

// Reads plain bytes up to the next escape: in HP-GL/2 mode they go to the plotter as they are;
// otherwise control codes move the cursor and other bytes print.
std::size_t PclPageReader::processText(std::string_view in, std::size_t pos)
{
    if (m_hpgl) {
        const std::size_t end = std::min(in.find(Esc, pos), in.size());
        m_plotter.add(in.substr(pos, end - pos));
        return end;
    }
    while (pos < in.size() && in[pos] != Esc) {
        const auto c = static_cast<unsigned char>(in[pos++]);
        // Only a line feed marks a line's start, where PJL is looked for.
        m_lineStart = c == '\n';
        switch (c) {
        case '\r':
            carriageReturn();
            // Line termination (ESC&k#G): 1 and 3 add a line feed to a carriage return, 2 and 3
            // add a carriage return to a line feed and a form feed.
            if (m_lineTermination == 1 || m_lineTermination == 3)
                lineFeed();
            break;
        case '\n':
            if (m_lineTermination >= 2)
                carriageReturn();
            lineFeed();
            break;
        case '\f':
            if (m_lineTermination >= 2)
                carriageReturn();
            formFeed();
            break;
        case '\b':
            // Backspace steps back by the last character's advance, never left of the logical
            // page's edge.
            m_cursor.x = std::max(0.0, m_cursor.x - m_lastAdvance);
            break;
        case '\t': {
            // Stops lie every eight HMI from the left margin: with HMI 7.2 and the cursor 20
            // points in, floor(20/57.6) + 1 = 1, so x goes to the margin plus 57.6; Epsilon lets a
            // cursor exactly on a stop move to the next.
            const double tab = 8 * m_hmi;
            if (tab > 0)
                m_cursor.x = std::min(logicalWidth(),
                    m_leftMargin + (std::floor((m_cursor.x - m_leftMargin) / tab + Epsilon) + 1) * tab);
            break;
        }
        // Shift out and shift in switch between the secondary and the primary font.
        case 14: // SO
            m_secondary = true;
            fontChanged();
            break;
        case 15: // SI
            m_secondary = false;
            fontChanged();
            break;
        default:
            // Other control bytes and DEL print nothing.
            if (c >= 0x20 && c != 0x7F)
                printByte(c);
        }
    }
    return pos;
}

// Built from the primary or secondary font by SO/SI: a fixed pitch of 12 gives 10 points, a
// proportional font uses its height; the ink is the current text ink.
PositionedFont PclPageReader::positionedFont() const
{
    const Font& font = activeFont();
    PositionedFont out;
    out.proportional = font.proportional;
    out.typeface = font.typeface;
    // A fixed-pitch face is scaled to its pitch: 10 characters to the inch is 12 points.
    out.size = font.proportional ? font.height : 120 / font.pitch;
    out.bold = font.weight > 0;
    out.ink = m_textInk;
    // Styles whose two low bits are 1 count as italic.
    out.italic = (font.style & 3) == 1;
    return out;
}

// HMI follows the active font, 72 over its pitch (pitch 10 gives 7.2), replacing any HMI set by
// ESC&k#H; a downloaded font with a pitch gives it in its own dots instead, e.g. 30 dots at 300
// dpi is 7.2 points.
void PclPageReader::fontChanged()
{
    const Font& font = activeFont();
    m_hmi = 72 / font.pitch;
    if (const PclSoftFont* soft = activeSoftFont(); soft && soft->pitch > 0)
        m_hmi = soft->pitch * 72 / soft->dpi;
}

const PclSoftFont* PclPageReader::activeSoftFont() const
{
    // Slot 0 is the primary font and 1 the secondary; -1 means no downloaded font is chosen there.
    const int id = m_softSelected[m_secondary ? 1 : 0];
    return id < 0 ? nullptr : m_softFonts.font(id);
}

// With a downloaded font the byte is a glyph code; otherwise it goes through the code page to a
// Unicode character.
void PclPageReader::printByte(unsigned char byte)
{
    if (const PclSoftFont* soft = activeSoftFont())
        printSoft(*soft, byte);
    else
        print(CodePageToUnicode(m_codePage, byte));
}

bool PclPageReader::fits(double advance)
{
    // Without wrapping, characters beyond the right margin (or beyond the page, once the
    // cursor was placed past the margin) are dropped.
    const double limit = m_pastMargin ? logicalWidth() : m_rightMargin;
    // 0.01 points of slack let a character ending exactly on the limit print despite rounding.
    return m_cursor.x + advance <= limit + 0.01;
}

// Prints a downloaded glyph as a small raster at the cursor, its bitmap in the font's own dots; a
// byte with no glyph advances by HMI and draws nothing.
void PclPageReader::printSoft(const PclSoftFont& font, unsigned char byte)
{
    const auto found = font.glyphs.find(byte);
    const double dot = 72 / font.dpi;
    double advance = m_hmi;
    // A proportional font, or one with no pitch, advances by the glyph's own advance in dots; a
    // fixed-pitch font by HMI.
    if (found != font.glyphs.end() && (font.proportional || font.pitch <= 0))
        advance = std::max(0.0, found->second.advance * dot);
    m_lastAdvance = advance;
    if (!fits(advance))
        return;
    const double x = m_cursor.x;
    m_cursor.x += advance;
    // The cursor has moved even when nothing is drawn, as for an empty or missing glyph.
    if (found == font.glyphs.end() || found->second.width <= 0 || found->second.height <= 0)
        return;
    const PclSoftGlyph& glyph = found->second;
    // Rows are padded to whole bytes: a glyph 10 dots wide and 20 high takes 2 × 20 = 40 bytes.
    const std::size_t size
        = static_cast<std::size_t>(glyph.width + 7) / 8 * static_cast<std::size_t>(glyph.height);
    // Within macros the glyph also spends the macro budget; a glyph dropped for lack of room still
    // keeps its advance.
    if (size > m_marks.rasterRoom() || !m_marks.room() || (m_depth > 0 && !spend(size)))
        return;
    PositionedRaster raster;
    raster.dot = dot;
    // The glyph's left and top offsets are in dots from the cursor, top measured up from the
    // baseline.
    raster.x = logicalLeft() + x + glyph.left * dot;
    raster.y = m_cursor.y - glyph.top * dot;
    raster.columns = glyph.width;
    raster.rows = glyph.height;
    raster.bits = glyph.bits;
    raster.bits.resize(size, '\0'); // a character whose continuation never came
    m_marks.spendRaster(size);
    m_marks.addRaster(std::move(raster));
}

// Proportional fonts advance by the measured width, held to 0–7200 points, fixed fonts by HMI; a
// character that does not fit is dropped and the cursor stays.
void PclPageReader::print(char32_t character)
{
    if (character == 0)
        return;
    const PositionedFont font = positionedFont();
    double advance = m_hmi;
    if (font.proportional && m_measure)
        advance = Limited(m_measure(font, character), 0, 7200);
    m_lastAdvance = advance;
    const double start = m_cursor.x;
    if (!fits(advance))
        return;
    m_cursor.x += advance;
    // A blank draws nothing unless underlined, but it still advances.
    if (character == U' ' && !m_underline)
        return;
    // The grey note comes once per pattern choice, with the first character printed in it.
    if (std::exchange(m_textInkGrey, false))
        note("tekst in een arcering of een eigen vulpatroon is grijs afgedrukt");
    m_marks.addCharacter(logicalLeft() + start, m_cursor.y, font, advance, m_underline, character);
}

void PclPageReader::carriageReturn()
{
    // A carriage return also ends placement past the right margin, so the margin limits printing
    // again.
    m_cursor.x = m_leftMargin;
    m_pastMargin = false;
}

// Past the text area's bottom, or the sheet's when perforation skip is off, the line feed ejects
// the page.
void PclPageReader::lineFeed()
{
    m_cursor.y += m_vmi;
    const double bottom = m_perforationSkip ? m_textBottom : m_options.height;
    if (m_cursor.y > bottom + Epsilon)
        formFeed();
}

// Closes any raster, ejects, and sets y to the new page's first baseline; x stays where it was.
void PclPageReader::formFeed()
{
    if (m_rasterActive)
        endRaster();
    ejectPage();
    m_cursor.y = m_topMargin + 0.75 * m_vmi;
}

void PclPageReader::ejectPage()
{
    // The overlay macro is drawn over each page just before it ejects.
    if (m_overlay >= 0)
        drawOverlay();
    m_marks.eject();
}

void PclPageReader::drawOverlay()
{
    const auto macro = m_macros.find(m_overlay);
    // Runs only within the macro depth limit and while the shared macro budget lasts.
    if (macro == m_macros.end() || m_depth >= MaxMacroDepth || !spend(macro->second.size()))
        return;
    // The overlay draws in the state of its own, and leaves the job's as it was.
    const Cursor cursor = m_cursor;
    const auto fonts = m_fonts;
    const bool underline = m_underline;
    const std::string body = macro->second;
    // The overlay is cleared while it runs, so a page ejected inside it does not draw the overlay
    // again.
    const int overlay = std::exchange(m_overlay, -1);
    ++m_depth;
    process(body, true);
    --m_depth;
    m_overlay = overlay;
    m_cursor = cursor;
    m_fonts = fonts;
    m_underline = underline;
    // HMI is worked out again from the restored fonts.
    fontChanged();
}

void PclPageReader::act(const PclSequence& sequence)
{
    // Incomplete sequences do nothing.
    if (sequence.status != PclSequence::Complete)
        return;
    const char p = sequence.parameterChar;
    const char g = sequence.groupChar;
    // ESC%: #B enters HP-GL/2, #A leaves it, and -12345X, the universal exit, leaves it and lets
    // PJL follow; only the sequence's last part counts.
    if (p == '%' && !sequence.parts.empty()) {
        const int value = Whole(PclValue(sequence.parts.back().value));
        const char letter = sequence.parts.back().letter;
        if (letter == 'B' && !m_hpgl) {
            enterHpgl(value);
        } else if (letter == 'A' && m_hpgl) {
            leaveHpgl(value);
        } else if (letter == 'X' && value == -12345) {
            if (m_hpgl)
                leaveHpgl(0);
            m_lineStart = true; // PJL may follow
        }
        return;
    }
    // In HP-GL/2 mode every other PCL sequence but a reset is ignored.
    if (m_hpgl && !(p == 0 && sequence.command == 'E'))
        return;
    if (p == 0) {
        // Reset: closes any drawing, ejects a page that has marks, and brings back the defaults.
        if (sequence.command == 'E') {
            if (m_hpgl)
                leaveHpgl(0);
            if (m_rasterActive)
                endRaster();
            if (m_marks.marked())
                ejectPage();
            reset();
        } else if (sequence.command == '9') {
            resetMargins();
        } else if (sequence.command == '=') {
            m_cursor.y = std::min(m_cursor.y + m_vmi / 2, m_options.height);
        }
        return;
    }
    // A lone (#X or )#X chooses a downloaded font by id for the primary or secondary slot, @ drops
    // it, and any other lone primary part names a symbol set, which sets the code page when known.
    if ((p == '(' || p == ')') && g == 0 && sequence.parts.size() == 1) {
        const PclSequence::Part& part = sequence.parts.front();
        const int slot = p == '(' ? 0 : 1;
        if (part.letter == 'X') {
            const int id = Whole(PclValue(part.value));
            if (m_softFonts.font(id)) {
                m_softSelected[static_cast<std::size_t>(slot)] = id;
                fontChanged();
            } else {
                note("lettertypen die de printer zelf kiest op nummer zijn vervangen door een gewoon "
                     "lettertype");
            }
        } else if (part.letter == '@') {
            m_softSelected[static_cast<std::size_t>(slot)] = -1;
            fontChanged();
        } else if (p == '(')
            if (const auto codePage = CodePageOfSymbolSet(std::string(part.value) + part.letter))
                m_codePage = *codePage;
        return;
    }
    // Sequences act part by part; a part that announces binary data returns at once, as its data
    // follows this sequence.
    for (const PclSequence::Part& part : sequence.parts) {
        const double v = PclValue(part.value);
        const char l = part.letter;
        // (s#W brings a glyph for m_fontId and m_charCode, )s#W a font header.
        if ((p == '(' || p == ')') && g == 's') {
            if (l == 'W') {
                m_owed = static_cast<std::size_t>(std::max(0, Whole(v)));
                m_received.clear();
                m_data = m_owed == 0 ? Data::None : p == ')' ? Data::FontHeader : Data::Glyph;
                return;
            }
            // A font chosen by its characteristics takes the place of a downloaded one.
            m_softSelected[p == '(' ? 0 : 1] = -1;
            actFont(m_fonts[p == '(' ? 0 : 1], l, v);
        } else if ((p == '&' && (g == 'a' || g == 'k' || g == 'l' || g == 'd' || g == 'u'))
            || (p == '*' && g == 'p') || (p == '&' && g == 'f' && l == 'S')) {
            if (p == '&' && g == 'l')
                actPage(l, v);
            else
                actPosition(p == '*' ? 'p' : g, l, part.value, v);
        } else if (p == '*' && (g == 'c' || g == 'v')) {
            // *c and *v: pattern choice, pattern and font ids, font control, HP-GL/2 frame and
            // plot sizes, and the rest as area commands.
            if (g == 'v' && l == 'T')
                selectPattern(Whole(v));
            else if (g == 'c' && l == 'W') {
                m_owed = static_cast<std::size_t>(std::max(0, Whole(v)));
                m_received.clear();
                m_data = m_owed == 0 ? Data::None : Data::Pattern;
                return;
            } else if (g == 'c' && l == 'Q') {
                m_patterns.control(Whole(v), m_patternId);
            } else if (g == 'c' && l == 'D') {
                m_fontId = std::clamp(Whole(v), 0, 32767);
            } else if (g == 'c' && l == 'E') {
                m_charCode = std::clamp(Whole(v), 0, 65535);
            } else if (g == 'c' && l == 'F') {
                // Control 0 and 1 delete every downloaded font, 2 the one with the current id,
                // which is also dropped from any slot that chose it.
                const int control = Whole(v);
                if (control == 0 || control == 1) {
                    m_softFonts.clear();
                    m_softSelected = { -1, -1 };
                } else if (control == 2) {
                    m_softFonts.remove(m_fontId);
                    for (int& selected : m_softSelected)
                        selected = selected == m_fontId ? -1 : selected;
                }
                fontChanged();
            } else if (g == 'c' && l == 'X') {
                // Frame sizes in decipoints become points: 7200 gives 720.
                m_frameWidth = Limited(v, 0, 1e6) / 10;
                m_plotWidth = 0; // the plot fills the new frame
            } else if (g == 'c' && l == 'Y') {
                m_frameHeight = Limited(v, 0, 1e6) / 10;
                m_plotHeight = 0;
            } else if (g == 'c' && (l == 'K' || l == 'L')) {
                (l == 'K' ? m_plotWidth : m_plotHeight) = Limited(v, 0, 1e4) * 72;
            } else if (g == 'c' && l == 'T') {
                // *c0T anchors the picture frame at the cursor.
                if (Whole(v) == 0)
                    m_frameAnchor = m_cursor;
            } else if (g == 'c') {
                actArea(l, v);
            }
        } else if (p == '*' && (g == 't' || g == 'r' || g == 'b')) {
            // *b#W brings one raster row; a count of zero is an empty row, handled at once.
            if (g == 'b' && l == 'W') {
                m_owed = static_cast<std::size_t>(std::max(0, Whole(v)));
                m_received.clear();
                m_data = m_owed == 0 ? Data::None : Data::RasterRow;
                if (m_owed == 0)
                    rasterData({});
                return;
            }
            actRaster(g, l, v);
        } else if (p == '&' && g == 'f') {
            // Once a definition starts, the rest of this sequence is not read, as the body
            // follows.
            actMacro(l, v);
            if (m_defining >= 0)
                return;
        } else if (p == '&' && g == 'p' && l == 'X') {
            // &p#X: the next # bytes print as text.
            m_owed = static_cast<std::size_t>(std::max(0, Whole(v)));
            m_received.clear();
            m_data = m_owed == 0 ? Data::None : Data::Text;
            return;
        } else if (l == 'W') {
            // Binary data of commands not acted on is skipped by its length.
            m_data = Data::Skip;
            m_owed = static_cast<std::size_t>(std::max(0, Whole(v)));
            return;
        }
    }
}

HpglPlotter::Frame PclPageReader::pictureFrame() const
{
    // By default the logical page's width, from the top margin down to the text's end.
    HpglPlotter::Frame frame;
    const Cursor anchor = m_frameAnchor.value_or(Cursor { 0, m_topMargin });
    frame.x = logicalLeft() + anchor.x;
    frame.y = anchor.y;
    frame.width = m_frameWidth > 0 ? m_frameWidth : logicalWidth();
    // The default height reaches half an inch above the sheet's bottom: 792 points tall with top
    // margin 36 gives 720.
    frame.height = m_frameHeight > 0 ? m_frameHeight : std::max(0.0, m_options.height - 36 - m_topMargin);
    return frame;
}

void PclPageReader::enterHpgl(int how)
{
    // 1: the pen starts at the cursor; else where HP-GL/2 left it.
    std::optional<PositionedPoint> pen;
    if (how == 1)
        pen = PositionedPoint { logicalLeft() + m_cursor.x, m_cursor.y };
    const HpglPlotter::Frame frame = pictureFrame();
    // A plot size off the frame's by more than one point is noted; the plot is still drawn at full
    // size.
    if ((m_plotWidth > 0 && std::fabs(m_plotWidth - frame.width) > 1)
        || (m_plotHeight > 0 && std::fabs(m_plotHeight - frame.height) > 1))
        note("HP-GL/2-tekeningen met een eigen plotgrootte (ESC*c#K, #L) zijn op ware grootte getekend");
    m_plotter.enter(frame, pen, m_codePage);
    m_hpgl = true;
}

void PclPageReader::leaveHpgl(int how)
{
    const PositionedPoint pen = m_plotter.leave();
    m_hpgl = false;
    // 1: the cursor goes to where the pen stands; else it stays where PCL left it.
    if (how == 1) {
        m_cursor.x = Limited(pen.x - logicalLeft(), 0, logicalWidth());
        m_cursor.y = Limited(pen.y, 0, m_options.height);
        // A pen right of the right margin lets text run on to the page's edge.
        m_pastMargin = m_cursor.x > m_rightMargin + Epsilon;
    }
}

void PclPageReader::selectPattern(int type)
{
    m_patternType = type;
    m_textInkGrey = false;
    // Text is drawn in the pattern's share of black: a shade as its grey; cross-hatching
    // and the job's own patterns as the grey of their dots, for their lines cannot be
    // drawn inside the characters.
    if (type == 0) {
        m_textInk = 100;
    } else if (type == 1) {
        m_textInk = 0;
    } else if (type == 2) {
        m_textInk = ShadeLevel(m_patternId);
    } else if (type == 3 && m_patternId >= 1 && m_patternId <= 6) {
        m_textInk = HatchInk;
        m_textInkGrey = true;
    } else if (const PclPattern* pattern = m_patterns.pattern(m_patternId); type == 4 && pattern) {
        // The first rows tell the share well enough, and keep the count short.
        const auto rowBytes = static_cast<std::size_t>(pattern->width + 7) / 8;
        // At most about 4096 bytes of rows are counted: a pattern 64 dots wide has 8-byte rows, so
        // up to 512 of them.
        const std::size_t rows = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, pattern->height)),
            std::max<std::size_t>(1, 4096 / std::max<std::size_t>(1, rowBytes)));
        std::size_t set = 0;
        for (const char byte : std::string_view(pattern->bits).substr(0, rows * rowBytes))
            set += static_cast<std::size_t>(std::popcount(static_cast<unsigned char>(byte)));
        const double dots = static_cast<double>(pattern->width) * static_cast<double>(rows);
        // The ink is the share of set bits: 16 set in an 8 × 8 pattern gives 25.
        m_textInk = dots > 0 ? static_cast<int>(std::lround(100 * static_cast<double>(set) / dots)) : 100;
        m_textInkGrey = true;
    }
}

// Sets one characteristic of the primary or secondary font; an unknown letter changes nothing and
// skips fontChanged.
void PclPageReader::actFont(Font& font, char letter, double v)
{
    switch (letter) {
    case 'P':
        // Spacing 1 is proportional, any other value fixed.
        font.proportional = Whole(v) == 1;
        break;
    case 'H':
        if (v > 0) {
            font.pitch = Limited(v, 0.1, 1000);
        }
        break;
    case 'V':
        if (v > 0)
            font.height = Limited(v, 0.25, 999.75);
        break;
    case 'S':
        font.style = Whole(v);
        break;
    case 'B':
        font.weight = Whole(v);
        break;
    case 'T':
        font.typeface = Whole(v);
        break;
    default:
        return;
    }
    fontChanged();
}

void PclPageReader::actPage(char letter, double v)
{
    switch (letter) {
    case 'D':
        // Lines per inch: 6 gives VMI 12 points; 0 sets VMI to zero.
        if (v > 0)
            m_vmi = 72 / Limited(v, 0.01, 7200);
        else if (v == 0)
            m_vmi = 0;
        break;
    case 'C':
        // VMI in 1/48 inch: 8 gives 12 points.
        m_vmi = Limited(v, 0, 3600) * 1.5;
        break;
    case 'E':
        // Top margin in lines of the current VMI, which also puts the text bottom back half an
        // inch above the sheet's edge: 3 lines at VMI 12 give 36 points.
        m_topMargin = std::min(std::max(0.0, v) * m_vmi, m_options.height);
        m_textBottom = m_options.height - 36;
        break;
    case 'F':
        // Text length in lines below the top margin: 60 lines at VMI 12 under a 36-point margin
        // end at 756.
        if (v > 0)
            m_textBottom = std::min(m_topMargin + v * m_vmi, m_options.height);
        break;
    case 'L':
        m_perforationSkip = Whole(v) != 0;
        break;
    case 'O':
    case 'A':
    case 'P':
        // A new page format ejects the page and brings back the margins of the sheet; the
        // sheet's size and orientation are the job's first ones.
        if (m_rasterActive)
            endRaster();
        if (m_marks.marked())
            ejectPage();
        m_topMargin = 36;
        m_textBottom = m_options.height - 36;
        resetMargins();
        m_cursor = { m_leftMargin, m_topMargin + 0.75 * m_vmi };
        break;
    default:
        break;
    }
}

// x and y are worked on as copies and written back clamped, so every branch leaves the cursor on
// the logical page.
void PclPageReader::actPosition(char group, char letter, std::string_view text, double v)
{
    const bool relative = Relative(text);
    Cursor& c = m_cursor;
    double x = c.x;
    double y = c.y;
    switch (group) {
    case 'a':
        // Rows count from the first baseline under the top margin: row 2 at VMI 12 with top margin
        // 36 gives 36 + 9 + 24 = 69; columns go by HMI, H and V by decipoints.
        if (letter == 'R')
            y = relative ? y + v * m_vmi : m_topMargin + 0.75 * m_vmi + v * m_vmi;
        else if (letter == 'C')
            x = relative ? x + v * m_hmi : v * m_hmi;
        else if (letter == 'H')
            x = relative ? x + v / 10 : v / 10;
        else if (letter == 'V')
            y = relative ? y + v / 10 : m_topMargin + v / 10;
        else if (letter == 'L') {
            // Left margin in columns of HMI, held between the page's left edge and the right
            // margin; a cursor left of it moves up to it.
            m_leftMargin = std::clamp(std::max(0.0, v) * m_hmi, 0.0, m_rightMargin);
            x = std::max(x, m_leftMargin);
        } else if (letter == 'M')
            m_rightMargin = std::clamp((std::max(0.0, v) + 1) * m_hmi, m_leftMargin, logicalWidth());
        break;
    // *p moves in units of m_unit, by default 1/300 inch; *p#Y counts from the top margin with no
    // baseline offset.
    case 'p':
        if (letter == 'X')
            x = relative ? x + v * m_unit : v * m_unit;
        else if (letter == 'Y')
            y = relative ? y + v * m_unit : m_topMargin + v * m_unit;
        else if (letter == 'R') // the pattern reference point: the cursor
            m_patternOrigin = { logicalLeft() + c.x, c.y };
        break;
    // &k#H gives HMI in 1/120 inch: 12 gives 7.2 points.
    case 'k':
        if (letter == 'H' && v >= 0)
            m_hmi = Limited(v, 0, 7200) * 0.6;
        else if (letter == 'G')
            m_lineTermination = std::clamp(Whole(v), 0, 3);
        else if (letter == 'S') {
            // Pitch modes 0, 2 and 4 give the primary font a pitch of 10, 16.67 and 12.
            const int mode = Whole(v);
            if (mode == 0 || mode == 2 || mode == 4) {
                m_fonts[0].pitch = mode == 0 ? 10 : mode == 2 ? 16.67 : 12;
                fontChanged();
            }
        }
        break;
    case 'd':
        m_underline = letter == 'D';
        break;
    // Units of measure per inch, held to 96–7200: 600 makes a unit 0.12 points.
    case 'u':
        if (letter == 'D' && v >= 1)
            m_unit = 72 / Limited(v, 96, 7200);
        break;
    // &f0S pushes the cursor, &f1S pops it; a pop with nothing pushed does nothing.
    case 'f':
        if (Whole(v) == 0 && m_pushed.size() < MaxPushedPositions)
            m_pushed.push_back(c);
        else if (Whole(v) == 1 && !m_pushed.empty()) {
            x = m_pushed.back().x;
            y = m_pushed.back().y;
            m_pushed.pop_back();
        }
        break;
    default:
        break;
    }
    // The cursor stays on the logical page.
    c.x = Limited(x, 0, logicalWidth());
    c.y = Limited(y, 0, m_options.height);
    // A cursor placed past the right margin may print up to the page's edge until the next
    // carriage return.
    m_pastMargin = c.x > m_rightMargin + Epsilon;
}

// Area size in units or decipoints, the pattern id, and *c#P, which fills a rectangle from the
// cursor.
void PclPageReader::actArea(char letter, double v)
{
    switch (letter) {
    case 'A':
        m_areaWidth = Limited(v, 0, 1e6) * m_unit;
        break;
    case 'B':
        m_areaHeight = Limited(v, 0, 1e6) * m_unit;
        break;
    case 'H':
        m_areaWidth = Limited(v, 0, 1e6) / 10;
        break;
    case 'V':
        m_areaHeight = Limited(v, 0, 1e6) / 10;
        break;
    case 'G':
        m_patternId = Whole(v);
        break;
    case 'P': {
        int type = Whole(v);
        // Type 5, the current pattern, takes the type last chosen with *v#T: after *v2T, *c5P
        // fills as a shade.
        if (type == 5)
            type = m_patternType == 1 ? 1 : m_patternType;
        PositionedArea area;
        // The area is drawn from the cursor right and down, within the logical page.
        const double left = logicalLeft();
        area.x = left + m_cursor.x;
        area.y = m_cursor.y;
        // The rectangle is cut at the logical page's right edge and the sheet's bottom; one cut to
        // nothing is dropped.
        area.width = std::min(m_areaWidth, left + logicalWidth() - area.x);
        area.height = std::min(m_areaHeight, m_options.height - area.y);
        if (area.width <= 0 || area.height <= 0)
            return;
        if (type == 0) {
            area.fill = AreaFill::Black;
        } else if (type == 1) {
            area.fill = AreaFill::White;
        } else if (type == 2) {
            // A shade that rounds to zero draws nothing; one of 100 is solid black.
            area.level = ShadeLevel(m_patternId);
            if (area.level == 0)
                return;
            area.fill = area.level == 100 ? AreaFill::Black : AreaFill::Shade;
        } else if (type == 3) {
            if (m_patternId < 1 || m_patternId > 6)
                return;
            area.fill = AreaFill::Hatch;
            area.level = m_patternId;
        } else if (type == 4) {
            fillWithPattern(area);
            return;
        } else {
            return;
        }
        if (!m_marks.room())
            return;
        m_marks.addArea(area);
        break;
    }
    default:
        break;
    }
}

void PclPageReader::fillWithPattern(const PositionedArea& area)
{
    // A pattern the job never defined fills nothing, as on the printer.
    const PclPattern* pattern = m_patterns.pattern(m_patternId);
    if (!pattern || !m_marks.room())
        return;
    PositionedRaster tiles;
    // The area is tiled with the pattern from its reference point within the page's remaining
    // raster room; otherwise the fill is dropped with a note.
    if (!TilePclPattern(*pattern, area, m_patternOrigin.x, m_patternOrigin.y, m_marks.rasterRoom(), tiles)) {
        note("vlakken met een eigen vulpatroon van meer dan "
            + std::to_string(PageMarks::MaxRasterBytesPerPage >> 20) + " MiB op een pagina zijn weggelaten");
        return;
    }
    // Within macros the tile bytes also spend the macro budget.
    if (tiles.rows == 0 || (m_depth > 0 && !spend(tiles.bits.size())))
        return;
    m_marks.spendRaster(tiles.bits.size());
    m_marks.addRaster(std::move(tiles));
}

void PclPageReader::actRaster(char group, char letter, double v)
{
    if (group == 't' && letter == 'R') {
        if (IsResolution(Whole(v)))
            m_resolution = Whole(v);
    } else if (group == 'r') {
        switch (letter) {
        case 'A':
            // A start while a picture is open is ignored; 1 starts at the cursor's x, anything
            // else at the logical page's left.
            if (!m_rasterActive)
                startRaster(Whole(v) == 1);
            break;
        case 'B':
        case 'C':
            if (m_rasterActive)
                endRaster();
            // ESC*rC also sets compression back to none; ESC*rB keeps it.
            if (letter == 'C')
                m_compression = 0;
            break;
        case 'S':
            // Width and height change only outside a picture.
            if (!m_rasterActive)
                m_rasterWidth = std::max(0, Whole(v));
            break;
        case 'T':
            if (!m_rasterActive)
                m_rasterHeight = std::max(0, Whole(v));
            break;
        default:
            break;
        }
    } else if (group == 'b') {
        if (letter == 'M') {
            m_compression = Whole(v);
        } else if (letter == 'Y') {
            skipRasterRows(Limited(v, 0, 1e6));
        }
    }
}

// Opens a picture at the cursor's y with as many columns as fit to the page's right edge, or the
// given width if smaller; at 75 dpi a dot is 0.96 points.
void PclPageReader::startRaster(bool atCursor)
{
    const double dot = 72.0 / m_resolution;
    m_raster = PositionedRaster();
    m_raster.dot = dot;
    const double left = atCursor ? m_cursor.x : 0;
    m_raster.x = logicalLeft() + left;
    m_raster.y = m_cursor.y;
    const int fits = std::min(static_cast<int>(std::floor((logicalWidth() - left) / dot + Epsilon)),
        static_cast<int>(PclRasterRows::MaxRowBytes * 8));
    m_raster.columns = std::max(0, m_rasterWidth > 0 ? std::min(m_rasterWidth, fits) : fits);
    // Rows are whole bytes: 100 columns take 13.
    m_rows = std::make_unique<PclRasterRows>(static_cast<std::size_t>(m_raster.columns + 7) / 8);
    m_rasterRowsDone = 0;
    m_rasterActive = true;
}

void PclPageReader::rasterData(std::string_view data)
{
    // Method 5 is unpacked here into rows by methods 0 to 3 and runs of repeated rows; every other
    // method goes straight to rasterRow.
    if (m_compression != 5) {
        rasterRow(m_compression, data);
        return;
    }
    // Adaptive compression: a block of rows, each a method, a length of two bytes and the
    // row's data by that method; method 4 gives that many white rows, 5 that many copies
    // of the last one. Rows that can no longer land end the block.
    std::size_t pos = 0;
    while (data.size() - pos >= 3) {
        const int method = static_cast<unsigned char>(data[pos]);
        // Lengths are two bytes, high first: bytes 1 and 4 give 260.
        const std::size_t count
            = static_cast<unsigned char>(data[pos + 1]) * 256u + static_cast<unsigned char>(data[pos + 2]);
        pos += 3;
        if (method <= 3) {
            // A length beyond the data takes only what is there.
            const std::size_t given = std::min(count, data.size() - pos);
            if (!rasterRow(method, data.substr(pos, given)))
                return;
            pos += given;
        } else if (method == 4 || method == 5) {
            for (std::size_t row = 0; row < count; ++row)
                if (!rasterRow(method == 4 ? 0 : 3, {}))
                    return;
        } else {
            note("rasterafbeeldingen met compressiemethode 5 en daarin methode " + std::to_string(method)
                + " zijn afgekapt");
            return;
        }
    }
}

// Returns false when the row was not kept; the cursor and row count move on either way, so rows
// beyond the sheet or the given height are decoded but dropped.
bool PclPageReader::rasterRow(int method, std::string_view data)
{
    if (!m_rasterActive)
        startRaster(false);
    const std::size_t rowBytes = m_rows->row().size();
    const double bottom = m_options.height;
    // A row fits while the given height, if any, is not reached and it ends above the sheet's
    // bottom.
    const bool fits = (m_rasterHeight == 0 || m_rasterRowsDone < m_rasterHeight)
        && m_raster.y + (m_raster.rows + 1) * m_raster.dot <= bottom + Epsilon;
    if (!m_rows->decode(method, data)) {
        note("rasterafbeeldingen met compressiemethode " + std::to_string(method) + " zijn weggelaten");
        // After a failed decode the seed row is cleared and reading goes on.
        m_rows->clearSeed();
    }
    m_cursor.y = std::min(m_cursor.y + m_raster.dot, bottom);
    // The count stops at a billion, so it cannot overflow.
    m_rasterRowsDone = std::min(m_rasterRowsDone + 1, 1000000000);
    // Rows that macros draw count against their budget: a short macro repeated on every
    // page could otherwise draw without end.
    if (!fits || rowBytes == 0 || (m_depth > 0 && !spend(rowBytes)))
        return false;
    if (rowBytes > m_marks.rasterRoom()) {
        note("rasterafbeeldingen van meer dan " + std::to_string(PageMarks::MaxRasterBytesPerPage >> 20)
            + " MiB op een pagina zijn afgekapt");
        return false;
    }
    m_marks.spendRaster(rowBytes);
    // Bits past the last column are masked next: 100 columns in 13 bytes leave 4 spare bits, so
    // the last byte keeps its top four (mask 0xF0).
    m_raster.bits.append(reinterpret_cast<const char*>(m_rows->row().data()), rowBytes);
    // The last byte keeps only the columns of the picture.
    if (const int spare = static_cast<int>(rowBytes * 8) - m_raster.columns; spare > 0)
        m_raster.bits.back() = static_cast<char>(m_raster.bits.back() & (0xFF << spare));
    ++m_raster.rows;
    return true;
}

void PclPageReader::skipRasterRows(double rows)
{
    if (!m_rasterActive)
        startRaster(false);
    m_rows->clearSeed();
    // White rows draw nothing: the picture so far is kept, and the rows after the gap
    // make a picture of their own.
    const double top = m_raster.y + (m_raster.rows + rows) * m_raster.dot;
    keepRaster();
    m_raster.y = top;
    // Skipped rows count toward the given height and move the cursor, held to the sheet.
    m_rasterRowsDone = static_cast<int>(std::min(m_rasterRowsDone + rows, 1e9));
    m_cursor.y = std::min(m_cursor.y + rows * m_raster.dot, m_options.height);
}

void PclPageReader::keepRaster()
{
    // Rows of white at the end draw nothing; a picture of white none at all.
    const std::size_t rowBytes = static_cast<std::size_t>(m_raster.columns + 7) / 8;
    while (m_raster.rows > 0
        && m_raster.bits.find_first_not_of('\0', (m_raster.rows - 1) * rowBytes) == std::string::npos) {
        --m_raster.rows;
        m_raster.bits.resize(m_raster.rows * rowBytes);
    }
    // A fresh picture begins with the same x, y, dot and width; skipRasterRows then moves its y
    // below the gap.
    PositionedRaster next;
    next.x = m_raster.x;
    next.y = m_raster.y;
    next.dot = m_raster.dot;
    next.columns = m_raster.columns;
    if (m_raster.rows > 0)
        m_marks.addRaster(std::move(m_raster));
    m_raster = std::move(next);
}

// Ending a picture brings the cursor's x back to its left edge; y stays below its last row.
void PclPageReader::endRaster()
{
    m_rasterActive = false;
    m_cursor.x = Limited(m_raster.x - logicalLeft(), 0, logicalWidth());
    keepRaster();
}

bool PclPageReader::spend(std::size_t macroBytes)
{
    // One budget serves every macro run and overlay; once it runs out each later request fails
    // with a note.
    if (macroBytes <= m_macroBudget) {
        m_macroBudget -= macroBytes;
        return true;
    }
    note(
        "macro's die samen meer dan " + std::to_string(MacroBudget >> 20) + " MiB uitvoeren zijn weggelaten");
    return false;
}

void PclPageReader::actMacro(char letter, double v)
{
    // &f#Y picks the macro id; &f#X then acts on it: 0 defines, 2 executes, 3 calls, 4 and 5 turn
    // the overlay on and off, 6 and 7 delete every macro, 8 the current one.
    if (letter == 'Y') {
        m_macroId = std::clamp(Whole(v), 0, 32767);
        return;
    }
    if (letter != 'X')
        return;
    switch (Whole(v)) {
    case 0:
        // Definitions inside a running macro are ignored.
        if (m_depth == 0) {
            m_macros[m_macroId].clear();
            m_defining = m_macroId;
        }
        break;
    case 2:
    case 3: {
        const auto macro = m_macros.find(m_macroId);
        if (macro == m_macros.end())
            break;
        if (m_depth >= MaxMacroDepth) {
            note("macro's die dieper dan " + std::to_string(MaxMacroDepth)
                + " lagen elkaar aanroepen zijn weggelaten");
            break;
        }
        if (!spend(macro->second.size()))
            break;
        // The body is copied, as the run may delete the macro it runs from.
        const std::string body = macro->second;
        // A called macro leaves the job's state as it was; an executed one changes it.
        const bool call = Whole(v) == 3;
        const auto fonts = m_fonts;
        const bool underline = m_underline;
        ++m_depth;
        // The outer stream's owed data is set aside during the run and restored after, so the
        // macro's own data commands cannot take the outer stream's bytes.
        const Data data = std::exchange(m_data, Data::None);
        const std::size_t owed = std::exchange(m_owed, 0);
        std::string received = std::move(m_received);
        process(body, true);
        m_data = data;
        m_owed = owed;
        m_received = std::move(received);
        --m_depth;
        if (call) {
            m_fonts = fonts;
            m_underline = underline;
            fontChanged();
        }
        break;
    }
    case 4:
        m_overlay = m_macroId;
        break;
    case 5:
        m_overlay = -1;
        break;
    case 6:
    case 7:
        m_macros.clear();
        m_macroBytes = 0;
        m_overlay = -1;
        break;
    case 8:
        // The total lowers by the deleted body's size; m_macros[...] makes an empty entry for an
        // unknown id, which erase then removes.
        m_macroBytes -= std::min(m_macroBytes, m_macros[m_macroId].size());
        m_macros.erase(m_macroId);
        if (m_overlay == m_macroId)
            m_overlay = -1;
        break;
    default:
        break;
    }
}

} // namespace quillmar::output
