#include "output/EscpPageReader.h"

#include "output/Barcodes.h"
#include "output/CodePages.h"
#include "output/Escp2Raster.h"
#include "output/EscpCommands.h"
#include "output/HeldBytes.h"
#include "output/MonoBitmap.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillmar::output {

namespace {

constexpr char Esc = 27;
// A cut command longer than this is no command; its bytes are dropped.
constexpr std::size_t LongestHeldCommand = 64;
constexpr double Inch = 72;
// A character's cell hangs this far below the head's line, its baseline this far down.
constexpr double Cell = 24 * Inch / 180;
constexpr double Baseline = 20 * Inch / 180;
// Super- and subscript characters are this high against the others.
constexpr double ScriptScale = 2.0 / 3;
constexpr std::size_t MaxTabs = 32;

unsigned char At(std::string_view in, std::size_t pos)
{
    return static_cast<unsigned char>(in[pos]);
}

bool On(unsigned char n)
{
    return (n & 1) != 0;
}

int Word(std::string_view in, std::size_t pos)
{
    return At(in, pos) + 256 * At(in, pos + 1);
}

int SignedWord(std::string_view in, std::size_t pos)
{
    const int word = Word(in, pos);
    return word >= 0x8000 ? word - 0x10000 : word;
}

// A picture of dots as wide as they are high: each dot repeated across or down so that
// both directions take the finer density. False when the densities have no common
// multiple worth drawing, or the picture would take more than `budget` bytes.
bool SquareDots(const MonoBitmap& in, std::size_t budget, PositionedRaster& out)
{
    const int dpiX = static_cast<int>(std::lround(in.dpiX));
    const int dpiY = static_cast<int>(std::lround(in.dpiY));
    if (dpiX <= 0 || dpiY <= 0 || dpiX > 3600 || dpiY > 3600)
        return false;
    const int dpi = std::lcm(dpiX, dpiY);
    if (dpi > 3600)
        return false;
    const int across = dpi / dpiX;
    const int down = dpi / dpiY;
    const long long width = static_cast<long long>(in.width) * across;
    const long long height = static_cast<long long>(in.height) * down;
    if (width > MonoBitmap::MaxWidth || static_cast<unsigned long long>((width + 7) / 8 * height) > budget)
        return false;
    out.dot = Inch / dpi;
    out.columns = static_cast<int>(width);
    out.rows = static_cast<int>(height);
    if (across == 1 && down == 1) {
        out.bits.assign(in.bits.begin(), in.bits.end());
        return true;
    }
    MonoBitmap square;
    if (!square.reset(out.columns, out.rows))
        return false;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            if (in.dot(x, y))
                for (int dy = 0; dy < down; ++dy)
                    for (int dx = 0; dx < across; ++dx)
                        square.setDot(x * across + dx, y * down + dy);
    out.bits.assign(square.bits.begin(), square.bits.end());
    return true;
}

double Limited(double value, double low, double high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

EscpPageReader::Options Limited(EscpPageReader::Options options)
{
    options.width = Limited(options.width, 72, 14400);
    options.height = Limited(options.height, 72, 14400);
    options.left = Limited(options.left, 0, options.width / 4);
    options.top = Limited(options.top, 0, options.height / 4);
    return options;
}

} // namespace

EscpPageReader::EscpPageReader(const Options& options, Measure measure, PageSink sink)
    : m_options(Limited(options))
    , m_measure(std::move(measure))
    , m_marks(m_options.width, m_options.height, std::move(sink))
    , m_codePage(options.codePage)
{
    reset();
}

void EscpPageReader::reset()
{
    m_codePage = m_options.codePage;
    m_pitch = 10;
    m_condensed = m_doubleWidth = m_lineDoubleWidth = m_bold = m_italic = m_underline = false;
    m_doubleHeight = m_firstLineSingle = m_proportional = m_sansSerif = false;
    m_script = 0;
    m_points = 10.5;
    m_extraSpace = 0;
    m_lineSpacing = Inch / 6;
    m_pageLength = 0;
    m_leftMargin = 0;
    m_rightMargin = m_options.width - 2 * m_options.left;
    m_unit = 0;
    m_tabs.clear();
    m_bitModes.reset();
}

void EscpPageReader::add(std::string_view bytes)
{
    process(bytes, false);
}

void EscpPageReader::finish()
{
    process({}, true);
    m_marks.finish();
}

double EscpPageReader::advance() const
{
    double width = Inch / m_pitch;
    if (m_condensed && m_pitch < 15)
        width = Inch / (m_pitch >= 12 ? 20 : 17.14);
    if (m_doubleWidth || m_lineDoubleWidth)
        width *= 2;
    return width + m_extraSpace;
}

double EscpPageReader::pageBottom() const
{
    const double printable = m_options.height - 2 * m_options.top;
    return m_pageLength > 0 ? std::min(m_pageLength, printable) : printable;
}

void EscpPageReader::process(std::string_view in, bool final)
{
    std::string joined;
    in = JoinHeld(m_hold, in, joined);
    std::size_t pos = 0;
    while (pos < in.size()) {
        if (m_remote) {
            if (!remote(in, pos, final))
                break;
            continue;
        }
        if (m_jobLanguage) {
            if (!SkipEscpJobLanguage(in, pos, final, m_jobLanguage, m_hold))
                break;
            continue;
        }
        const unsigned char c = At(in, pos);
        if (c >= 0x20 && c != 0x7F) {
            print(CodePageToUnicode(m_codePage, c));
            ++pos;
            continue;
        }
        const std::size_t length = command(in, pos, final);
        if (length == 0) {
            // Pictures are waited for whole, up to a limit; other commands are short.
            HoldCutCommand(m_hold, in, pos, final, MaxHeldBytes);
            break;
        }
        pos += length;
    }
}

bool EscpPageReader::remote(std::string_view in, std::size_t& pos, bool final)
{
    const EscpRemoteCommand command = EscpRemoteCommandAt(in, pos);
    const std::size_t length = command.header + command.data;
    if (!command.known || in.size() - pos < length) {
        if (!final && (!command.known || length < LongestHeldCommand * 1024))
            m_hold.assign(in.substr(pos));
        else
            pos = in.size();
        return false;
    }
    m_remote = !command.ends;
    pos += length;
    return true;
}

std::size_t EscpPageReader::command(std::string_view in, std::size_t pos, bool final)
{
    switch (At(in, pos)) {
    case '\r':
        carriageReturn();
        break;
    case '\n':
    case '\v':
        carriageReturn();
        lineFeed(m_lineSpacing);
        break;
    case '\f':
        carriageReturn();
        formFeed();
        break;
    case '\t':
        tab();
        break;
    case '\b':
        m_x = std::max(m_leftMargin, m_x - advance());
        break;
    case 14: // SO
        m_lineDoubleWidth = true;
        break;
    case 20: // DC4
        m_lineDoubleWidth = m_doubleWidth = false;
        break;
    case 15: // SI
        m_condensed = true;
        break;
    case 18: // DC2
        m_condensed = false;
        break;
    case Esc:
        return escape(in, pos, final);
    default: // BEL, CAN, DC1, DC3, DEL and the rest: nothing to print
        break;
    }
    return 1;
}

std::size_t EscpPageReader::escape(std::string_view in, std::size_t pos, bool final)
{
    const std::size_t left = in.size() - pos;
    const EscpCommandSize size = EscpCommandSizeAt(in, pos, m_bitModes);
    if (!size.known) {
        // A command cut by the end of the job is dropped with what is left, and so is one
        // whose closing NUL does not come within a command's length.
        const bool upToNul = left >= 2
            && std::string_view("DBb").find(static_cast<char>(At(in, pos + 1))) != std::string_view::npos;
        return final || (upToNul && left > LongestHeldCommand) ? left : 0;
    }
    const unsigned char code = At(in, pos + 1);
    auto n = [&](std::size_t i) { return At(in, pos + 2 + i); };
    switch (code) {
    case '@':
        reset();
        break;
    case 'E':
    case 'F':
    case 'G':
    case 'H':
        m_bold = code == 'E' || code == 'G';
        break;
    case '4':
    case '5':
        m_italic = code == '4';
        break;
    case 'P':
    case 'M':
    case 'g':
        m_pitch = code == 'P' ? 10 : code == 'M' ? 12 : 15;
        break;
    case 1: // ESC SOH: job language lines follow
        m_jobLanguage = true;
        break;
    case 15: // ESC SI
        m_condensed = true;
        break;
    case 14: // ESC SO
        m_lineDoubleWidth = true;
        break;
    case 'T':
        m_script = 0;
        break;
    case '0':
        m_lineSpacing = Inch / 8;
        break;
    case '2':
        m_lineSpacing = Inch / 6;
        break;
    case '*':
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
    case '^':
        // A mode the printer does not know: it ignores the command, and reads its data as text.
        return size.density ? bitImage(size, in, pos, final) : size.header;
    case '?':
        m_bitModes.assign(static_cast<char>(n(0)), n(1));
        break;
    case '.':
        return raster(in, pos, final);
    case '(':
        return extended(in, pos, size);
    case '$':
    case '\\': {
        m_placing = true;
        if (code == '$') {
            const double x = m_leftMargin + Word(in, pos + 2) * (m_unit > 0 ? m_unit : Inch / 60);
            if (x <= m_rightMargin)
                m_x = x;
        } else {
            const double x = m_x + SignedWord(in, pos + 2) * (m_unit > 0 ? m_unit : Inch / 180);
            if (x >= m_leftMargin && x <= m_rightMargin)
                m_x = x;
        }
        break;
    }
    case 'c': // ESC c nL nH: the character pitch in 1/360 inch
        if (const int hmi = Word(in, pos + 2); hmi > 0 && hmi <= 3 * 360)
            m_pitch = 360.0 / hmi;
        break;
    case 'X': // ESC X m nL nH: proportional for m 1, a pitch of 360/m to the inch from m 5 up;
              // the size in half points
        if (n(0) == 1)
            m_proportional = m_placing = true;
        else if (n(0) >= 5) {
            m_pitch = 360.0 / n(0);
            m_proportional = false;
        }
        if (const int halfPoints = Word(in, pos + 3); halfPoints >= 8 && halfPoints <= 2 * 64)
            m_points = halfPoints / 2.0;
        break;
    case 'D': // tab stops in columns, ended by NUL
        m_tabs.clear();
        for (std::size_t i = pos + 2; i < pos + size.header - 1 && m_tabs.size() < MaxTabs; ++i)
            m_tabs.push_back(At(in, i) * advance());
        break;
    case 'C':
        if (n(0) == 0) { // ESC C NUL n: the page length in inches
            if (n(1) > 0)
                m_pageLength = n(1) * Inch;
        } else {
            m_pageLength = n(0) * m_lineSpacing;
        }
        break;
    default:
        if (size.header == 3)
            setting(code, n(0));
        break;
    }
    return size.header;
}

// The commands of one parameter byte that change the state.
void EscpPageReader::setting(unsigned char code, unsigned char v)
{
    switch (code) {
    case '-':
        m_underline = On(v);
        break;
    case 'W':
        m_doubleWidth = On(v);
        break;
    case '!':
        m_pitch = (v & 1) ? 12 : 10;
        m_proportional = (v & 2) != 0;
        m_placing = m_placing || m_proportional;
        m_condensed = (v & 4) != 0;
        m_bold = (v & 8) != 0 || (v & 16) != 0;
        m_doubleWidth = (v & 32) != 0;
        m_italic = (v & 64) != 0;
        m_underline = (v & 128) != 0;
        break;
    case '3':
        m_lineSpacing = v * Inch / 180;
        break;
    case 'A':
        m_lineSpacing = v * Inch / 60;
        break;
    case '+':
        m_lineSpacing = v * Inch / 360;
        break;
    case 'J':
        lineFeed(v * Inch / 180);
        break;
    case 'j':
        m_y = std::max(0.0, m_y - v * Inch / 180);
        break;
    case 'l':
        if (const double margin = v * Inch / m_pitch; margin < m_rightMargin)
            m_leftMargin = margin;
        m_x = std::max(m_x, m_leftMargin);
        break;
    case 'Q':
        if (const double margin = v * Inch / m_pitch; margin > m_leftMargin)
            m_rightMargin = std::min(margin, m_options.width - 2 * m_options.left);
        break;
    case 't':
        if (v == 1 || v == '1')
            m_codePage = 437;
        else if (v == 0 || v == '0' || v == 3 || v == '3')
            m_codePage = m_options.codePage;
        break;
    case ' ':
        m_extraSpace = v * Inch / 180;
        break;
    case 'w':
        // The line layout has neither double height nor proportional spacing: a job that
        // uses them is drawn as the printer draws it.
        m_doubleHeight = On(v);
        m_placing = m_placing || m_doubleHeight;
        m_firstLineSingle = m_firstLineSingle || (m_doubleHeight && m_y < 1e-6);
        break;
    case 'S':
        m_script = On(v) ? -1 : 1;
        break;
    case 'p':
        m_proportional = On(v);
        m_placing = m_placing || m_proportional;
        break;
    case 'k':
        m_sansSerif = v == 1;
        break;
    default:
        break;
    }
}

std::size_t EscpPageReader::extended(std::string_view in, std::size_t pos, const EscpCommandSize& size)
{
    // ESC ( letter nL nH and the data.
    const char letter = static_cast<char>(At(in, pos + 2));
    const std::size_t length = size.data;
    const std::size_t whole = size.header + length;
    if (in.size() - pos < whole)
        return 0; // a length of two bytes: at most 64 KiB is waited for
    const std::string_view data = in.substr(pos + 5, length);
    const double unit = m_unit > 0 ? m_unit : Inch / 360;
    switch (letter) {
    case 'U':
        if (length == 1 && At(data, 0) > 0)
            m_unit = At(data, 0) * Inch / 3600;
        break;
    case 'C': // page length
        if (length == 2 && Word(data, 0) > 0)
            m_pageLength = Word(data, 0) * unit;
        break;
    case 'V': // absolute vertical position from the top margin
    case 'v': // relative
        if (length == 2) {
            m_placing = true;
            moveDown(letter == 'V' ? Word(data, 0) * unit : m_y + SignedWord(data, 0) * unit);
        }
        break;
    case 't':
        if (length == 3 && At(data, 2) == 0) {
            if (At(data, 1) == 1)
                m_codePage = 437;
            else if (At(data, 1) == 3)
                m_codePage = 850;
        }
        break;
    case 'R':
        m_remote = data == std::string_view("\0REMOTE1", 8);
        break;
    case 'B':
        m_placing = true;
        barcode(data);
        break;
    default:
        break;
    }
    return whole;
}

std::size_t EscpPageReader::bitImage(
    const EscpCommandSize& size, std::string_view in, std::size_t pos, bool final)
{
    const EscpBitDensity& density = *size.density;
    const std::size_t header = size.header;
    const std::size_t columns = size.data / density.bytesPerColumn();
    // The columns of a job cut short are white where their bytes are missing.
    const std::size_t bytes = std::min(size.data, in.size() - pos - header);
    if (bytes < size.data && !final)
        return 0;
    m_placing = true;
    MonoBitmap picture;
    if (!DecodeEscpBitImage(density, columns, in.substr(pos + header, bytes), picture))
        note("een te grote afbeelding is weggelaten");
    else
        place(picture);
    m_x += static_cast<double>(columns) * Inch / density.dpiX;
    return header + bytes;
}

std::size_t EscpPageReader::raster(std::string_view in, std::size_t pos, bool final)
{
    const std::size_t left = in.size() - pos;
    if (left < 8)
        return final ? left : 0;
    m_placing = true;
    const auto header = ReadEscp2RasterHeader(in.substr(pos + 2, 6));
    if (!header) {
        note("ESC/P2-rasterafbeeldingen in een onbekende dichtheid zijn weggelaten");
        return 8;
    }
    if (header->compression > 1) {
        // Its data cannot be told from what follows.
        note("ESC/P2-rasterafbeeldingen met een onbekende compressie zijn weggelaten");
        return 8;
    }
    MonoBitmap picture;
    const Escp2RasterResult result = DecodeEscp2Raster(*header, in.substr(pos + 8), picture);
    if (picture.width == 0 && header->pictureBytes() > 0) {
        note("te grote rasterafbeeldingen zijn weggelaten");
        if (header->compression == 1)
            return left; // run-length data has no length of its own: what is here goes with it
        if (left < 8 + header->pictureBytes() && !final)
            return 0;
        return std::min(left, 8 + header->pictureBytes());
    }
    if (!result.complete && !final && left < MaxHeldBytes)
        return 0;
    place(picture);
    // The head stands right of the picture, on the same line.
    m_x += picture.width * Inch / picture.dpiX;
    return 8 + result.used;
}

void EscpPageReader::place(const MonoBitmap& picture)
{
    if (!picture.inked() || !m_marks.room())
        return;
    PositionedRaster raster;
    if (!SquareDots(picture, m_marks.rasterRoom(), raster)) {
        note("afbeeldingen boven " + std::to_string(PageMarks::MaxRasterBytesPerPage >> 20)
            + " MiB per pagina zijn weggelaten");
        return;
    }
    raster.x = m_options.left + m_x;
    raster.y = m_options.top + m_y;
    m_marks.spendRaster(raster.bits.size());
    m_marks.addRaster(std::move(raster));
}

PositionedFont EscpPageReader::font() const
{
    PositionedFont font;
    font.proportional = m_proportional;
    // Roman and sans serif as CG Times and Univers; fixed pitch in the slot's font, scaled
    // so that 10 characters to the inch are 12 points.
    font.typeface = !m_proportional ? 3 : m_sansSerif ? 4148 : 4101;
    font.size = m_proportional ? m_points : 120 / m_pitch;
    font.bold = m_bold;
    font.italic = m_italic;
    if (doubled()) {
        font.size *= 2;
        if (m_proportional)
            font.narrow = 0.5;
    } else if (m_script != 0) {
        font.size *= ScriptScale;
        if (!m_proportional)
            font.narrow = ScriptScale;
    }
    if (m_proportional && (m_doubleWidth || m_lineDoubleWidth))
        font.narrow *= 2;
    return font;
}

void EscpPageReader::print(char32_t character)
{
    if (character == 0)
        return;
    const PositionedFont font = this->font();
    double width = advance();
    if (m_proportional)
        width = (m_measure ? Limited(m_measure(font, character), 0, 7200) : Inch / 10) + m_extraSpace;
    // A full line goes on at the start of the next, as the printer does.
    if (m_x + width > m_rightMargin + 0.01) {
        carriageReturn();
        lineFeed(m_lineSpacing);
    }
    // Double height grows from the baseline; super- and subscript take the upper or the
    // lower two thirds of the cell.
    double baseline = Baseline;
    if (!doubled() && m_script > 0)
        baseline = Baseline * ScriptScale;
    else if (!doubled() && m_script < 0)
        baseline = Cell - (Cell - Baseline) * ScriptScale;
    const double x = m_options.left + m_x;
    const double y = m_options.top + m_y + baseline;
    m_x += width;
    if (character == U' ' && !m_underline)
        return;
    // Proportional text follows its face's widths: with extra space between the
    // characters, each is placed on its own.
    m_marks.addCharacter(x, y, font, width, m_underline, character, m_proportional && m_extraSpace > 0);
}

void EscpPageReader::tab()
{
    const double column = m_x - m_leftMargin;
    double next = 0;
    if (m_tabs.empty()) {
        const double step = 8 * advance();
        next = (std::floor(column / step + 1e-6) + 1) * step;
    } else {
        const auto found
            = std::find_if(m_tabs.begin(), m_tabs.end(), [&](double t) { return t > column + 1e-6; });
        if (found == m_tabs.end())
            return;
        next = *found;
    }
    m_x = std::min(m_leftMargin + next, m_rightMargin);
}

void EscpPageReader::lineFeed(double distance)
{
    if (m_lineDoubleWidth)
        m_lineDoubleWidth = false;
    m_y += distance;
    m_firstLineSingle = m_firstLineSingle && m_y < 1e-6;
    if (m_y + Baseline > pageBottom() + 1e-6)
        formFeed();
}

void EscpPageReader::formFeed()
{
    m_lineDoubleWidth = false;
    m_firstLineSingle = false;
    m_marks.eject();
    m_y = 0;
}

void EscpPageReader::barcode(std::string_view parameters)
{
    const auto barcode = ReadEscp2Barcode(parameters);
    const auto symbol
        = barcode ? EncodeBarcode(barcode->type, barcode->data, barcode->checkDigit) : std::nullopt;
    if (!symbol) {
        note("streepjescodes met onjuiste gegevens of van een onbekend soort zijn weggelaten");
        return;
    }
    const double module = barcode->moduleDots * Inch / 180;
    const double space = barcode->spaceAdjust * Inch / 360;
    // Bars hang from the head's line; without a height they are half an inch long.
    const double height = (barcode->barHeight > 0 ? barcode->barHeight : 90) * Inch / 180;
    const double left = m_options.left + m_x;
    const double top = m_options.top + m_y;
    double x = left;
    if (!symbol->tall.empty()) {
        // POSTNET: bars of a module with a module between them, the short ones half high.
        for (const bool tall : symbol->tall) {
            if (!m_marks.room())
                return;
            const double bar = tall ? height : height / 2;
            m_marks.addArea({ x, top + height - bar, module, bar, AreaFill::Black, 100 });
            x += 2 * module;
        }
        x -= module;
    } else {
        for (std::size_t i = 0; i < symbol->widths.size(); ++i) {
            const double width = symbol->widths[i] * module + (i % 2 == 1 ? space : 0);
            if (i % 2 == 0) {
                if (!m_marks.room())
                    return;
                m_marks.addArea({ x, top, std::max(0.0, width), height, AreaFill::Black, 100 });
            }
            x += std::max(0.0, width);
        }
    }
    if (barcode->humanReadable && !symbol->text.empty() && m_marks.room()) {
        // The line under the bars, as wide as they are at most.
        const double count = static_cast<double>(symbol->text.size());
        PositionedText text;
        text.advance = std::min(Inch / 10, (x - left) / count);
        text.font.size = text.advance * 12 / (Inch / 10);
        text.x = left + (x - left - text.advance * count) / 2;
        text.y = top + height + text.font.size;
        for (const char c : symbol->text)
            text.text += static_cast<char32_t>(static_cast<unsigned char>(c));
        m_marks.addText(std::move(text));
    }
    m_x = std::min(m_x + (x - left), m_rightMargin);
}

void EscpPageReader::moveDown(double y)
{
    // The printer moves up by 179/360 inch at most, and not above the top margin; a move
    // below the bottom starts the next page at its top.
    if (y < 0 || y < m_y - 179 * Inch / 360 - 1e-6)
        return;
    if (y + Baseline > pageBottom() + 1e-6) {
        formFeed();
    } else {
        m_y = y;
        m_firstLineSingle = m_firstLineSingle && m_y < 1e-6;
    }
}

} // namespace quillmar::output
