/*
 * Interprets HP-GL/2 bytes and turns them into paths and text on a page through the PageMarks it
 * is given. add runs a byte-by-byte state machine that collects two-letter mnemonics and their
 * parameters, label text, terminators and encoded polylines; a finished instruction goes to
 * execute, while pen moves act on each coordinate pair as it is read. Positions pass from user
 * units through the scale set by SC, IP and IR into plotter units, and then through the rotation
 * and the frame into sheet points. Pen-down segments build up in m_line until an instruction other
 * than a pen move or arc ends it; in polygon mode they go into m_polygon until EP or FP draws
 * them. Each piece of a job is bracketed by enter, which sets the frame, pen and code page, and
 * leave, which finishes what was cut off and returns the pen's position on the sheet.
 */
#include "output/HpglPlotter.h"

#include "output/CodePages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

namespace quillmar::output {

namespace {

// At 72 points to the inch and 1016 units to the inch, a move of 1016 units covers 72 points, and
// one unit is about 0.0709 points.
constexpr double PointsPerUnit = 72.0 / 1016; // a plotter unit is 1/1016 inch
constexpr double PointsPerMillimetre = 72 / 25.4;
constexpr double PointsPerCentimetre = 72 / 2.54;
constexpr double DefaultPenWidth = 0.35; // mm
constexpr double DefaultRelativePenWidth = 0.1; // percent of the diagonal from P1 to P2
// number() drops parameters past MaxParameters for instructions other than pen moves, and add
// drops characters of a number past MaxToken.
constexpr std::size_t MaxParameters = 16;
constexpr std::size_t MaxToken = 32;
// number() clamps each parameter to plus or minus Largest, and toSheet clamps each sheet
// coordinate to plus or minus FarthestPoint.
constexpr double Largest = 1e9; // of a parameter
constexpr double FarthestPoint = 1e6; // points from the sheet's corner
// The printer's default label font: fixed pitch, 9 characters to the inch, 11.5 points.
constexpr double DefaultLabelAdvance = 8;
// This is a face size, not a cap height; label() uses it, with the advance above, whenever no SI
// or SR size is in force.
constexpr double DefaultLabelSize = 11.5;
// Cap height, the size that labels are given in, is about this share of a face's size.
constexpr double CapShare = 0.7;
// The grey of hatching where its lines cannot be drawn.
constexpr int HatchGrey = 15;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// Only ASCII letters count, so bytes at 0x80 and above never start a mnemonic or end a parameter
// list.
bool Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The dashes of HP-GL/2's fixed line types, in percent of the pattern's length.
std::vector<double> LineTypeShares(int type)
{
    // Negative types give the same pattern. The shares alternate dash and gap, so a zero dash is a
    // dot. Any other type gets an empty list, and newPath then adds no dashes, so the line is
    // solid.
    switch (std::abs(type)) {
    case 0:
    case 1:
        return { 0, 100 };
    case 2:
        return { 50, 50 };
    case 3:
        return { 70, 30 };
    case 4:
        return { 80, 10, 0, 10 };
    case 5:
        return { 70, 10, 10, 10 };
    case 6:
        return { 50, 10, 10, 10, 10, 10 };
    case 7:
        return { 70, 10, 0, 10, 0, 10 };
    case 8:
        return { 50, 10, 0, 10, 10, 10, 0, 10 };
    default:
        return {};
    }
}

// Instructions that change nothing this plotter draws.
bool Harmless(std::string_view mnemonic)
{
    // execute passes these over without a note; any other mnemonic it does not handle is reported
    // through m_marks.note.
    static constexpr std::string_view harmless[] = { "BP", "CO", "PS", "NP", "PC", "CR", "MC", "TR", "QL",
        "IW", "AC", "SD", "AD", "SS", "SA", "PG", "UL", "PP", "LA", "OI", "OE", "OP", "OS", "CT", "RF", "SV",
        "FR", "MG", "CF", "ES", "TD", "SB", "DV", "DL" };
    return std::find(std::begin(harmless), std::end(harmless), mnemonic) != std::end(harmless);
}

} // namespace

// Only a reference is kept, so the marks object must outlive the plotter. reset starts it with an
// empty frame until enter gives a real one.
HpglPlotter::HpglPlotter(PageMarks& marks)
    : m_marks(marks)
{
    reset();
}

// reset also clears the parser state, the frame, the open line and the selected pen. initialize,
// which IN also calls, leaves those alone.
void HpglPlotter::reset()
{
    m_frame = {};
    m_mode = Mode::Mnemonic;
    m_mnemonic.clear();
    m_token.clear();
    m_parameters.clear();
    m_label.clear();
    m_line.clear();
    m_selectedPen = 1;
    initialize();
}

// Rotation is set to zero before placePoints, so that P2 takes the unturned frame. computeScale
// has to follow placePoints, because the scale depends on P1 and P2.
void HpglPlotter::initialize()
{
    defaults();
    m_rotation = 0;
    placePoints();
    computeScale();
    m_pen = {};
    m_penDown = false;
    m_relativeWidths = false;
    m_penWidths.fill(DefaultPenWidth);
    m_polygonMode = m_figureOpen = false;
    m_polygon.clear();
    m_polygonPoints = 0;
}

// Used for DF and as part of IN. It leaves P1, P2, the rotation and the pen as they are. With
// scaling off, computeScale gives the identity mapping, and the label terminator goes back to
// character 3.
void HpglPlotter::defaults()
{
    m_absolute = true;
    m_lineType = 0;
    m_patternLength = 4;
    m_patternInMillimetres = false;
    m_fillType = 1;
    m_fillOption = 0;
    m_fillAngle = 0;
    m_scaling = Scaling::Off;
    computeScale();
    m_terminator = 3;
    m_relativeSize = false;
    m_charWidth = m_charHeight = 0;
    m_relativeDirection = false;
    m_run = 1;
    m_rise = 0;
    m_labelOrigin = 1;
}

// P1 sits at the origin and P2 at the frame's far corner in plotter units, with the axes swapped
// when the rotation is a quarter turn. A frame of 720 by 360 points is 10160 by 5080 units, so at
// 90 degrees P2 is (5080, 10160).
void HpglPlotter::placePoints()
{
    const double width = m_frame.width / PointsPerUnit;
    const double height = m_frame.height / PointsPerUnit;
    const bool turned = m_rotation == 90 || m_rotation == 270;
    m_p1 = {};
    m_p2 = { turned ? height : width, turned ? width : height };
}

// Sets the mapping plotter = offset + user × scale. With P1 at (0,0), P2 at (10160,5080) and an
// anisotropic SC 0,100,0,50, sx and sy are both 101.6 and the offsets are 0. An isotropic SC
// 0,100,0,100 gives sx 101.6 and sy 50.8, so s is 50.8, and extraX is (10160 − 5080) × 50 / 100 =
// 2540, which centres the drawing across.
void HpglPlotter::computeScale()
{
    m_scaleX = m_scaleY = 1;
    m_offsetX = m_offsetY = 0;
    if (m_scaling == Scaling::Off)
        return;
    const auto& [xMin, xMax, yMin, yMax, left, bottom] = m_scaleParameters;
    const double dx = m_p2.x - m_p1.x;
    const double dy = m_p2.y - m_p1.y;
    double sx = 0;
    double sy = 0;
    double extraX = 0;
    double extraY = 0;
    // For type 2, the second and fourth SC parameters are plotter units per user unit, and user
    // point (xMin, yMin) lands on P1.
    if (m_scaling == Scaling::PointFactor) {
        sx = xMax;
        sy = yMax;
    } else if (xMax != xMin && yMax != yMin) {
        sx = dx / (xMax - xMin);
        sy = dy / (yMax - yMin);
        if (m_scaling == Scaling::Isotropic) {
            // Units as long across as up, the drawing placed in the room left over.
            const double s = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
            extraX = (dx - (xMax - xMin) * sx) * left / 100;
            extraY = (dy - (yMax - yMin) * sy) * bottom / 100;
        }
    }
    // A zero range, a zero factor or a non-finite result turns scaling off and keeps the identity.
    // So m_scaleX and m_scaleY are never zero, and toUser can divide by them.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) {
        m_scaling = Scaling::Off;
        return;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    m_offsetX = m_p1.x - xMin * sx + extraX;
    m_offsetY = m_p1.y - yMin * sy + extraY;
}

HpglPlotter::Point HpglPlotter::toPlotter(Point user) const
{
    return { m_offsetX + user.x * m_scaleX, m_offsetY + user.y * m_scaleY };
}

// The inverse of toPlotter. Arcs and circles use it to find the pen's position in user units.
HpglPlotter::Point HpglPlotter::toUser(Point plotter) const
{
    return { (plotter.x - m_offsetX) / m_scaleX, (plotter.y - m_offsetY) / m_scaleY };
}

// Sheet y grows downward from the frame's top, hence frame.y + height − y. At 90 degrees, plotter
// point (0,0) maps to frame point (width, 0), the lower right corner. NaN becomes 0, and other
// values are clamped, so a wild coordinate cannot produce a non-finite sheet point.
PositionedPoint HpglPlotter::toSheet(Point p) const
{
    // From the turned axes to the frame's own, lower left corner first.
    const double width = m_frame.width / PointsPerUnit;
    const double height = m_frame.height / PointsPerUnit;
    Point frame = p;
    if (m_rotation == 90)
        frame = { width - p.y, p.x };
    else if (m_rotation == 180)
        frame = { width - p.x, height - p.y };
    else if (m_rotation == 270)
        frame = { p.y, height - p.x };
    const auto limited
        = [](double v) { return std::isnan(v) ? 0 : std::clamp(v, -FarthestPoint, FarthestPoint); };
    return { limited(m_frame.x + frame.x * PointsPerUnit),
        limited(m_frame.y + m_frame.height - frame.y * PointsPerUnit) };
}

// The inverse of toSheet, without clamping. enter uses it for the pen it is handed, and RO uses it
// to keep the pen in place across a turn.
HpglPlotter::Point HpglPlotter::fromSheet(PositionedPoint sheet) const
{
    const double width = m_frame.width / PointsPerUnit;
    const double height = m_frame.height / PointsPerUnit;
    const Point frame { (sheet.x - m_frame.x) / PointsPerUnit,
        (m_frame.y + m_frame.height - sheet.y) / PointsPerUnit };
    if (m_rotation == 90)
        return { frame.y, width - frame.x };
    if (m_rotation == 180)
        return { width - frame.x, height - frame.y };
    if (m_rotation == 270)
        return { height - frame.y, frame.x };
    return frame;
}

// In plotter units. Relative pen widths, dash pattern lengths and the default hatch spacing are
// all shares of this distance.
double HpglPlotter::diagonal() const
{
    return std::hypot(m_p2.x - m_p1.x, m_p2.y - m_p1.y);
}

// Called before each piece's bytes. If the frame is unchanged, P1, P2 and the scale stay as IP, IR
// and SC left them; a new frame puts P1 and P2 back at its corners and recomputes the scale with
// the SC values already held.
void HpglPlotter::enter(const Frame& frame, std::optional<PositionedPoint> pen, int codePage)
{
    m_codePage = codePage;
    if (!(frame == m_frame)) {
        m_frame = frame;
        placePoints();
        computeScale();
    }
    // The outside pen position is turned into plotter units under the current rotation.
    if (pen)
        m_pen = fromSheet(*pen);
    m_mode = Mode::Mnemonic;
    m_mnemonic.clear();
    m_token.clear();
}

// Finishes an instruction cut off by the end of the piece. Numbers and parameters are executed, a
// label is drawn as though its terminator had come, and an open encoded polyline gets back the pen
// state it had before PE, as ';' would give. The pending line is then drawn.
PositionedPoint HpglPlotter::leave()
{
    if (m_mode == Mode::Parameters) {
        number();
        end();
    } else if (m_mode == Mode::Label) {
        label();
    } else if (m_mode == Mode::Encoded) {
        m_penDown = m_encoded.penDownBefore;
    }
    m_mode = Mode::Mnemonic;
    m_mnemonic.clear();
    endLine();
    return toSheet(m_pen);
}

// The state lives in members, so bytes may arrive in chunks of any size. In mnemonic mode anything
// but a letter is skipped, so separators and stray bytes between instructions are ignored.
void HpglPlotter::add(std::string_view bytes)
{
    for (const char c : bytes) {
        switch (m_mode) {
        case Mode::Mnemonic:
            if (Letter(c)) {
                // Clearing bit 0x20 upper-cases an ASCII letter: 'p' (0x70) becomes 'P' (0x50).
                m_mnemonic += static_cast<char>(c & ~0x20);
                if (m_mnemonic.size() == 2)
                    begin();
            }
            break;
        case Mode::Parameters:
            if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
                // A sign starts a new number, so "10-5" gives the two parameters 10 and −5.
                if ((c == '+' || c == '-') && !m_token.empty())
                    number();
                if (m_token.size() < MaxToken)
                    m_token += c;
            } else if (c == ';' || Letter(c)) {
                number();
                end();
                m_mode = Mode::Mnemonic;
                if (Letter(c))
                    m_mnemonic = static_cast<char>(c & ~0x20);
            } else if (c == '"') {
                m_mode = Mode::Quoted;
            } else {
                number(); // a separator
            }
            break;
        case Mode::Quoted:
            if (c == '"')
                m_mode = Mode::Parameters;
            break;
        case Mode::Label:
            // The label ends at the terminator byte. Bytes past MaxLabel are dropped until the
            // terminator comes.
            if (c == m_terminator) {
                label();
                m_mnemonic.clear();
                m_mode = Mode::Mnemonic;
            } else if (m_label.size() < MaxLabel) {
                m_label += c;
            }
            break;
        case Mode::Terminator:
            // The byte after DT becomes the terminator, and DT followed straight by ';' restores
            // character 3. Any other byte goes to parameter mode, so a mode parameter that follows
            // is read and then ignored by execute.
            m_terminator = c == ';' ? '\x03' : c;
            m_mode = c == ';' ? Mode::Mnemonic : Mode::Parameters;
            break;
        case Mode::SymbolMode:
            // "SM;" ends symbol mode; a character starts it.
            if (c != ';')
                m_marks.note("symbolen op de punten van HP-GL/2-lijnen zijn weggelaten");
            // The symbol itself is not kept, and the byte after it is read as a parameter until
            // ';' or a letter.
            m_mode = c == ';' ? Mode::Mnemonic : Mode::Parameters;
            break;
        case Mode::Encoded:
            if (c == ';') {
                m_penDown = m_encoded.penDownBefore;
                m_mode = Mode::Mnemonic;
            } else {
                encoded(static_cast<unsigned char>(c));
            }
            break;
        }
        // DT;, SM; and the ';' that ends PE come back to mnemonic mode with the old two letters
        // still held. Clearing them here makes the next letter start a fresh mnemonic.
        if (m_mode == Mode::Mnemonic && m_mnemonic.size() == 2)
            m_mnemonic.clear();
    }
}

// Runs as soon as the second letter is read, before any parameter. Keeping the line open across
// PD, PA, PR, AA and AR lets joined segments become one path; PU, CI and everything else end it.
void HpglPlotter::begin()
{
    const std::string_view m = m_mnemonic;
    m_parameters.clear();
    m_token.clear();
    m_mode = Mode::Parameters;
    // Pen moves and arcs go on with the line being drawn; anything else ends it.
    if (m != "PD" && m != "PA" && m != "PR" && m != "AA" && m != "AR")
        endLine();
    // LB, DT, SM and PE read raw bytes instead of numbers. PU, PD, PA and PR set their state now,
    // because number() moves the pen on each coordinate pair as it is read.
    if (m == "LB") {
        m_label.clear();
        m_mode = Mode::Label;
    } else if (m == "DT") {
        m_mode = Mode::Terminator;
    } else if (m == "SM") {
        m_mode = Mode::SymbolMode;
    } else if (m == "PE") {
        m_encoded = {};
        m_encoded.penDownBefore = m_penDown;
        m_mode = Mode::Encoded;
    } else if (m == "PU") {
        m_penDown = false;
    } else if (m == "PD") {
        m_penDown = true;
    } else if (m == "PA") {
        m_absolute = true;
    } else if (m == "PR") {
        m_absolute = false;
    }
}

// std::from_chars does not accept a leading '+', so it is skipped. A token that fails to parse,
// such as a lone "-", counts as 0, and "1.2.3" reads as 1.2.
void HpglPlotter::number()
{
    if (m_token.empty())
        return;
    double value = 0;
    const auto [end, error] = std::from_chars(
        m_token.data() + (m_token[0] == '+' ? 1 : 0), m_token.data() + m_token.size(), value);
    (void)end;
    m_token.clear();
    if (error != std::errc() || !std::isfinite(value))
        value = 0;
    value = std::clamp(value, -Largest, Largest);
    const std::string_view m = m_mnemonic;
    // An odd value left at the end of a coordinate list is discarded when end() clears the
    // parameters.
    if (m == "PU" || m == "PD" || m == "PA" || m == "PR") {
        // Coordinate lists of any length are drawn pair by pair.
        m_parameters.push_back(value);
        if (m_parameters.size() == 2) {
            move(m_parameters[0], m_parameters[1]);
            m_parameters.clear();
        }
    } else if (m_parameters.size() < MaxParameters) {
        m_parameters.push_back(value);
    }
}

// Pen moves have already acted in number(), so only the other complete mnemonics reach execute.
void HpglPlotter::end()
{
    const std::string_view m = m_mnemonic;
    if (m.size() == 2 && m != "PU" && m != "PD" && m != "PA" && m != "PR")
        execute();
    m_parameters.clear();
    m_mnemonic.clear();
}

void HpglPlotter::move(double x, double y)
{
    // A relative move is scaled without the offset, so user distances become plotter distances.
    const Point target
        = m_absolute ? toPlotter({ x, y }) : Point { m_pen.x + x * m_scaleX, m_pen.y + y * m_scaleY };
    if (m_penDown)
        lineTo(target);
    else
        moveTo(target);
}

void HpglPlotter::execute()
{
    const std::string_view m = m_mnemonic;
    const std::vector<double>& p = m_parameters;
    const std::size_t n = p.size();
    // at(i, d) gives parameter i, or d when fewer than i + 1 parameters were given.
    const auto at = [&p, n](std::size_t i, double otherwise) { return i < n ? p[i] : otherwise; };
    if (m == "IN") {
        initialize();
    } else if (m == "DF") {
        defaults();
    } else if (m == "SP") {
        // A negative pen becomes 0. Only the difference between pen 0 and the other pens matters
        // later: ink level and width slot 0, or 100 and slot 1.
        m_selectedPen = std::max(0, static_cast<int>(at(0, 0)));
    } else if (m == "PW") {
        // With no width, PW falls back to the default for the current unit. A second parameter
        // picks slot 0 for pen 0 and slot 1 for any other pen; with no second parameter both slots
        // are set.
        const double width = n > 0 ? std::max(0.0, p[0])
            : m_relativeWidths     ? DefaultRelativePenWidth
                                   : DefaultPenWidth;
        if (n > 1)
            m_penWidths[p[1] == 0 ? 0 : 1] = width;
        else
            m_penWidths.fill(width);
    } else if (m == "WU") {
        // WU 1 switches to widths in percent of the diagonal. Any other value switches to
        // millimetres, and both slots go back to the default for the new unit.
        m_relativeWidths = at(0, 0) == 1;
        m_penWidths.fill(m_relativeWidths ? DefaultRelativePenWidth : DefaultPenWidth);
    } else if (m == "LT") {
        // LT 99 leaves the line type and the pattern as they are.
        if (n == 0 || static_cast<int>(p[0]) != 99) {
            m_lineType = static_cast<int>(at(0, 0));
            if (n > 1 && p[1] > 0)
                m_patternLength = p[1];
            // A third parameter of 1 puts the pattern length in millimetres; without a third
            // parameter the unit stays as it was.
            m_patternInMillimetres = at(2, m_patternInMillimetres ? 1 : 0) == 1;
            if (LineTypeShares(m_lineType).empty() && m_lineType != 0)
                m_marks.note("HP-GL/2-lijnsoorten anders dan 1 tot 8 zijn doorgetrokken getekend");
        }
    } else if (m == "FT") {
        m_fillType = static_cast<int>(at(0, 1));
        m_fillOption = at(1, 0);
        m_fillAngle = at(2, 0);
    } else if (m == "CI") {
        if (n > 0)
            arc(toUser(m_pen), 360, at(1, 5), true);
    } else if (m == "AA" || m == "AR") {
        if (n >= 3) {
            const Point pen = toUser(m_pen);
            // AA gives the centre in user units; AR gives it relative to the pen in user units.
            const Point center = m == "AA" ? Point { p[0], p[1] } : Point { pen.x + p[0], pen.y + p[1] };
            arc(center, p[2], at(3, 5), false);
        }
    } else if (m == "EA" || m == "RA" || m == "ER" || m == "RR") {
        if (n >= 2) {
            const bool absolute = m == "EA" || m == "RA";
            // EA and RA take an absolute opposite corner, ER and RR a relative one. The R
            // mnemonics fill, the E mnemonics draw edges.
            const Point corner = absolute ? toPlotter({ p[0], p[1] })
                                          : Point { m_pen.x + p[0] * m_scaleX, m_pen.y + p[1] * m_scaleY };
            rectangle(corner, m[0] == 'R');
        }
    } else if (m == "SC") {
        // SC with fewer than four parameters turns scaling off. Type 0 or a missing type is
        // anisotropic, and the placement shares default to 50 percent.
        m_scaling = Scaling::Off;
        if (n >= 4) {
            const int type = static_cast<int>(at(4, 0));
            m_scaling = type == 1 ? Scaling::Isotropic
                : type == 2       ? Scaling::PointFactor
                                  : Scaling::Anisotropic;
            m_scaleParameters = { p[0], p[1], p[2], p[3], at(5, 50), at(6, 50) };
        }
        computeScale();
    } else if (m == "IP" || m == "IR") {
        // The old P1 to P2 size is kept for IP or IR with two parameters. For example, P1 (0,0)
        // and P2 (10160,5080), then IP 1000,1000, give P2 (11160,6080). With no parameters both
        // points go back to the frame's corners.
        const Point size { m_p2.x - m_p1.x, m_p2.y - m_p1.y };
        placePoints();
        if (n >= 2) {
            // IR gives P1 and P2 in percent of the frame.
            const Point whole = m_p2;
            const auto place = [&](double x, double y) {
                return m == "IP" ? Point { x, y } : Point { whole.x * x / 100, whole.y * y / 100 };
            };
            m_p1 = place(p[0], p[1]);
            m_p2 = n >= 4 ? place(p[2], p[3]) : Point { m_p1.x + size.x, m_p1.y + size.y };
        }
        computeScale();
    } else if (m == "RO") {
        // Negative angles wrap, so −90 becomes 270. An angle that is not a multiple of 90 is
        // ignored.
        const int angle = ((static_cast<int>(at(0, 0)) % 360) + 360) % 360;
        if (angle % 90 == 0) {
            // The pen stays where it stands on the sheet.
            const PositionedPoint pen = toSheet(m_pen);
            m_rotation = angle;
            // P1 and P2 go back to the corners of the turned frame, which discards earlier IP and
            // IR settings.
            placePoints();
            computeScale();
            m_pen = fromSheet(pen);
        }
    } else if (m == "SI" || m == "SR") {
        m_relativeSize = m == "SR";
        // SI sizes are in centimetres and SR sizes in percent; without parameters SR defaults to
        // 0.75 by 1.5. SI without parameters stores zeros, and label() then uses the default font.
        m_charWidth = n >= 2 ? p[0] : m_relativeSize ? 0.75 : 0;
        m_charHeight = n >= 2 ? p[1] : m_relativeSize ? 1.5 : 0;
    } else if (m == "DI" || m == "DR") {
        m_relativeDirection = m == "DR";
        // A missing direction, or (0,0), becomes (1,0), along the x axis.
        if (n < 2 || (p[0] == 0 && p[1] == 0)) {
            m_run = 1;
            m_rise = 0;
        } else {
            m_run = p[0];
            m_rise = p[1];
        }
    } else if (m == "PM") {
        // PM 0 starts an empty polygon buffer, and PM 1 closes the current figure but stays in
        // polygon mode. PM 2 leaves polygon mode but keeps the buffer, so EP and FP can draw it
        // any number of times until the next PM 0 or IN.
        const int how = static_cast<int>(at(0, 0));
        if (how == 0) {
            m_polygonMode = true;
            m_polygon.clear();
            m_polygonPoints = 0;
            m_figureOpen = false;
        } else if (how == 1 || how == 2) {
            m_figureOpen = false; // the next point starts a figure of its own
            m_polygonMode = how == 1 && m_polygonMode;
        }
    } else if (m == "EP" || m == "FP") {
        if (!m_polygon.empty()) {
            PositionedPath path = m == "FP" ? fillPath() : newPath(false);
            path.figures = m_polygon;
            if (m == "EP")
                for (auto& figure : path.figures)
                    figure.push_back(figure.front()); // edges close their figures
            addPath(std::move(path));
        }
    } else if (m == "LO") {
        // LO 11 to 19 map onto 1 to 9; for example, LO 15 becomes 5. 0, negatives and any other
        // remainder fall back to 1.
        const int origin = static_cast<int>(at(0, 1)) % 10;
        m_labelOrigin = origin >= 1 && origin <= 9 ? origin : 1;
    } else if (m == "LB" || m == "DT" || m == "SM" || m == "PE") {
        // Read as their bytes came.
    } else if (!Harmless(m)) {
        m_marks.note("de HP-GL/2-opdracht " + std::string(m) + " is weggelaten");
    }
}

// Decodes PE bytes. ':' marks the next number as a pen, and '>' marks it as fraction bits. '<' and
// '=' make the next point pen-up or absolute, and '7' switches to 7-bit digits for the rest of the
// PE. Digits come lowest first: 6 bits each, from 63 to 126 in 8-bit mode or from 63 to 94 in
// 7-bit mode. A number's last digit comes from the upper range.
void HpglPlotter::encoded(unsigned char c)
{
    Encoded& e = m_encoded;
    if (c == ':' || c == '>') {
        e.expect = static_cast<char>(c);
        return;
    }
    if (c == '<' || c == '=' || c == '7') {
        e.penUp = e.penUp || c == '<';
        e.absolute = e.absolute || c == '=';
        e.sevenBit = e.sevenBit || c == '7';
        return;
    }
    // Digits that go on, and the last digit of a number.
    const int low = 63;
    const int last = e.sevenBit ? 95 : 191;
    const int top = e.sevenBit ? 126 : 254;
    int digit = -1;
    bool end = false;
    if (c >= low && c < low + (e.sevenBit ? 32 : 64)) {
        digit = c - low;
    } else if (c >= last && c <= top) {
        digit = c - last;
        end = true;
    }
    if (digit < 0)
        return;
    // Digits past 60 bits are dropped, which keeps the shift within the 64-bit word.
    if (e.shift < 60)
        e.digits |= static_cast<unsigned long long>(digit) << e.shift;
    e.shift += e.sevenBit ? 5 : 6;
    if (!end)
        return;
    // The lowest bit is the sign.
    const auto magnitude = static_cast<long long>(std::min<unsigned long long>(e.digits >> 1, 1ULL << 40));
    const long long value = (e.digits & 1) != 0 ? -magnitude : magnitude;
    e.digits = 0;
    e.shift = 0;
    encodedNumber(value);
}

// Numbers pair up as x then y. Pen and fraction numbers are taken out first, and selecting a pen
// ends the line being drawn. The '<' and '=' flags hold for one point only and are cleared after
// it.
void HpglPlotter::encodedNumber(long long value)
{
    Encoded& e = m_encoded;
    if (e.expect == ':') {
        endLine();
        m_selectedPen = static_cast<int>(std::clamp<long long>(value, 0, 255));
        e.expect = 0;
        return;
    }
    if (e.expect == '>') {
        e.fraction = static_cast<int>(std::clamp<long long>(value, 0, 26));
        e.expect = 0;
        return;
    }
    // The fraction shifts the value right by that many bits: with fraction 2, a value of 10
    // becomes 2.5.
    const double number = std::ldexp(static_cast<double>(value), -e.fraction);
    if (!e.x) {
        e.x = number;
        return;
    }
    const Point target = e.absolute ? toPlotter({ *e.x, number })
                                    : Point { m_pen.x + *e.x * m_scaleX, m_pen.y + number * m_scaleY };
    if (e.penUp)
        moveTo(target);
    else
        lineTo(target);
    e.x.reset();
    e.absolute = e.penUp = false;
}

// Ending the line and the figure here keeps a pen-up move from joining the next segment to the
// previous one.
void HpglPlotter::moveTo(Point plotter)
{
    endLine();
    m_pen = plotter;
    m_figureOpen = false;
}

// The subtraction cannot wrap, because m_polygonPoints only grows after this check passes and so
// never exceeds MaxPolygonPoints. A refused figure is dropped, but the pen still moves.
bool HpglPlotter::polygonRoom(std::size_t points)
{
    if (points <= MaxPolygonPoints - m_polygonPoints)
        return true;
    m_marks.note("HP-GL/2-veelhoeken van meer dan " + std::to_string(MaxPolygonPoints)
        + " punten zijn niet helemaal getekend");
    return false;
}

void HpglPlotter::lineTo(Point plotter)
{
    if (m_polygonMode) {
        // Kept for the polygon, drawn by EP and FP.
        const std::size_t points = m_figureOpen ? 1 : 2;
        if (polygonRoom(points)) {
            if (!m_figureOpen)
                m_polygon.push_back({ toSheet(m_pen) });
            m_polygon.back().push_back(toSheet(plotter));
            m_polygonPoints += points;
            m_figureOpen = true;
        }
        m_pen = plotter;
        return;
    }
    // The start point is added only when the line is empty. After a split at MaxLinePoints,
    // endLine empties m_line, and the next lineTo starts the new piece at the current pen, so the
    // pieces join.
    if (m_line.empty())
        m_line.push_back(toSheet(m_pen));
    m_line.push_back(toSheet(plotter));
    m_pen = plotter;
    if (m_line.size() >= MaxLinePoints)
        endLine(); // the next piece starts where this one ends
}

void HpglPlotter::endLine()
{
    // A line with fewer than two points, such as a PD that never moved, draws nothing.
    if (m_line.size() >= 2) {
        PositionedPath path = newPath(false);
        path.figures.push_back(std::move(m_line));
        addPath(std::move(path));
    }
    m_line.clear();
}

PositionedPath HpglPlotter::newPath(bool fill) const
{
    PositionedPath path;
    path.fill = fill;
    path.level = m_selectedPen == 0 ? 0 : 100;
    const double width = m_penWidths[m_selectedPen == 0 ? 0 : 1];
    // Relative widths are percent of the diagonal. On 10160 by 5080 units the diagonal is about
    // 11359 units, so 0.1 percent is about 11.4 units, or about 0.8 points; the default 0.35 mm is
    // about 0.99 points.
    path.width = m_relativeWidths ? width / 100 * diagonal() * PointsPerUnit : width * PointsPerMillimetre;
    if (!fill && m_lineType != 0) {
        // The default pattern length of 4 percent of an 11359-unit diagonal is about 454 units, or
        // about 32.2 points, so line type 2 gets dashes and gaps of about 16.1 points.
        const double length = m_patternInMillimetres ? m_patternLength * PointsPerMillimetre
                                                     : m_patternLength / 100 * diagonal() * PointsPerUnit;
        for (const double share : LineTypeShares(m_lineType))
            path.dashes.push_back(share / 100 * length);
    }
    // Every path is clipped to the frame, so drawing past P1 and P2 still shows up to the frame's
    // edge.
    path.clip = { m_frame.x, m_frame.y, m_frame.width, m_frame.height };
    return path;
}

void HpglPlotter::addPath(PositionedPath path)
{
    m_marks.addPath(std::move(path));
}

// Curves become straight chords. A sweep of 90 with a 5-degree chord gives 18 steps and 19 points;
// the 1e-9 keeps rounding from adding an extra step. CI takes its radius from the first parameter
// and starts at 0 degrees, or at 180 when the radius is negative. Arcs start at the pen and turn
// around the centre.
void HpglPlotter::arc(Point center, double sweep, double chord, bool alone)
{
    // Chords of `chord` degrees, as the plotter draws curves.
    chord = std::clamp(std::isnan(chord) ? 5 : std::fabs(chord), 0.5, 180.0);
    sweep = std::clamp(sweep, -360.0, 360.0);
    double radius = 0;
    double start = 0;
    if (alone) {
        radius = m_parameters.empty() ? 0 : m_parameters[0];
        start = radius < 0 ? 180 : 0;
        radius = std::fabs(radius);
    } else {
        const Point pen = toUser(m_pen);
        radius = std::hypot(pen.x - center.x, pen.y - center.y);
        start = std::atan2(pen.y - center.y, pen.x - center.x) * 180 / std::numbers::pi;
    }
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / chord - 1e-9)));
    const auto pointAt = [&](int step) {
        const double angle = Radians(start + sweep * step / steps);
        return toPlotter({ center.x + radius * std::cos(angle), center.y + radius * std::sin(angle) });
    };
    const auto points = static_cast<std::size_t>(steps) + 1;
    if (alone) {
        // A circle is drawn whether the pen is up or down, and the pen stays at its centre;
        // in polygon mode it is a figure of the polygon.
        if (!m_marks.pathRoom(points) || (m_polygonMode && !polygonRoom(points)))
            return;
        std::vector<PositionedPoint> figure;
        for (int step = 0; step <= steps; ++step)
            figure.push_back(toSheet(pointAt(step)));
        if (m_polygonMode) {
            m_polygonPoints += figure.size();
            m_polygon.push_back(std::move(figure));
            m_figureOpen = false;
            return;
        }
        PositionedPath path = newPath(false);
        path.figures.push_back(std::move(figure));
        addPath(std::move(path));
        return;
    }
    // With the pen up, or when the points will not fit, the arc only moves the pen to its end
    // point.
    if (!m_penDown || !m_marks.pathRoom(points + m_line.size())) {
        moveTo(pointAt(steps));
        return;
    }
    for (int step = 1; step <= steps; ++step)
        lineTo(pointAt(step));
}

// Corners go round from the pen to the opposite corner and back to the pen, five points in all.
// The pen does not move.
void HpglPlotter::rectangle(Point corner, bool fill)
{
    const Point a = m_pen;
    const std::vector<Point> corners { a, { corner.x, a.y }, corner, { a.x, corner.y }, a };
    std::vector<PositionedPoint> figure;
    figure.reserve(corners.size());
    for (const Point& point : corners)
        figure.push_back(toSheet(point));
    if (!fill) {
        PositionedPath path = newPath(false);
        path.figures.push_back(std::move(figure));
        addPath(std::move(path));
        return;
    }
    if (m_fillType == 3 || m_fillType == 4) {
        // Hatching: lines of the pen at the angle, `spacing` apart, within the rectangle.
        PositionedPath path = newPath(false);
        path.dashes.clear();
        const double left = std::min(figure[0].x, figure[2].x);
        const double top = std::min(figure[0].y, figure[2].y);
        const double right = std::max(figure[0].x, figure[2].x);
        const double bottom = std::max(figure[0].y, figure[2].y);
        const double clipLeft = std::max(left, m_frame.x);
        const double clipTop = std::max(top, m_frame.y);
        path.clip = { clipLeft, clipTop, std::min(right, m_frame.x + m_frame.width) - clipLeft,
            std::min(bottom, m_frame.y + m_frame.height) - clipTop };
        // Nothing is drawn when the rectangle lies outside the frame, or when m_marks.pathRoom
        // refuses the largest number of points the hatching may need.
        if (path.clip[2] <= 0 || path.clip[3] <= 0
            || !m_marks.pathRoom(4 * static_cast<std::size_t>(MaxHatchLines)))
            return;
        // The FT option is a spacing in user units, scaled by x to plotter units; without it the
        // spacing is 1 percent of the diagonal. Either way it is at least 1 unit.
        double spacing = m_fillOption > 0 ? m_fillOption * std::fabs(m_scaleX) : diagonal() / 100;
        spacing = std::max(spacing, 1.0);
        const Point middle { (a.x + corner.x) / 2, (a.y + corner.y) / 2 };
        const double reach = std::hypot(corner.x - a.x, corner.y - a.y) / 2;
        for (const double angle : { m_fillAngle, m_fillAngle + 90 }) {
            // FT 3 draws only the first angle; FT 4 also draws the lines at right angles to it.
            if (angle != m_fillAngle && m_fillType == 3)
                break;
            const Point along { std::cos(Radians(angle)), std::sin(Radians(angle)) };
            const Point across { -along.y, along.x };
            // Lines pass through the origin and every `spacing` from it.
            const double centre = middle.x * across.x + middle.y * across.y;
            double step = spacing;
            // The step is widened so that the rectangle's width across the lines never takes more
            // than MaxHatchLines lines.
            if (2 * reach / step > MaxHatchLines)
                step = 2 * reach / MaxHatchLines;
            // Lines sit at whole multiples of the step from the origin, so hatching in rectangles
            // side by side lines up. For example, with centre 500, reach 300 and step 100, lines
            // fall at 200, 300 and so on up to 800, seven in all. Each line runs reach to either
            // side of the middle, and the clip trims it.
            for (double d = std::ceil((centre - reach) / step) * step; d <= centre + reach; d += step) {
                const double shift = middle.x * along.x + middle.y * along.y;
                const Point base { across.x * d + along.x * shift, across.y * d + along.y * shift };
                path.figures.push_back({ toSheet({ base.x - along.x * reach, base.y - along.y * reach }),
                    toSheet({ base.x + along.x * reach, base.y + along.y * reach }) });
            }
        }
        addPath(std::move(path));
        return;
    }
    PositionedPath path = fillPath();
    path.figures.push_back(std::move(figure));
    addPath(std::move(path));
}

PositionedPath HpglPlotter::fillPath()
{
    PositionedPath path = newPath(true);
    // FT 10 takes its level from the option, as a percent from 0 to 100; pen 0 always fills at
    // level 0.
    if (m_fillType == 10) {
        path.level
            = m_selectedPen == 0 ? 0 : static_cast<int>(std::lround(std::clamp(m_fillOption, 0.0, 100.0)));
    } else if (m_fillType == 3 || m_fillType == 4) {
        // Hatching is drawn in rectangles only; other shapes take its grey.
        path.level = m_selectedPen == 0 ? 0 : HatchGrey;
        m_marks.note("HP-GL/2-veelhoeken met arcering zijn grijs gevuld");
    } else if (m_fillType != 1 && m_fillType != 2) {
        m_marks.note("HP-GL/2-vulpatronen anders dan vol, grijs en arcering zijn vol getekend");
    }
    return path;
}

void HpglPlotter::label()
{
    // The size of the characters: the default font's, or the job's (in centimetres or in
    // percent of the distance from P1 to P2).
    double advance = DefaultLabelAdvance;
    double size = DefaultLabelSize;
    // SI 0.2,0.3 cm gives a width of about 5.67 points, an advance of 8.5 points and a face size
    // of about 12.1 points, with a cap height of 8.5 points. SR sizes are percent of P1 to P2
    // across and up.
    if (m_charWidth > 0 && m_charHeight > 0) {
        double width = m_charWidth * PointsPerCentimetre;
        double height = m_charHeight * PointsPerCentimetre;
        if (m_relativeSize) {
            width = m_charWidth / 100 * std::fabs(m_p2.x - m_p1.x) * PointsPerUnit;
            height = m_charHeight / 100 * std::fabs(m_p2.y - m_p1.y) * PointsPerUnit;
        }
        // A character's cell is one and a half of its width. The face fills the cell, so
        // that a label stays one run of text whose words can be found.
        advance = 1.5 * width;
        size = height / CapShare;
    }
    const double lineSpacing = 2 * CapShare * size;
    double run = m_run;
    double rise = m_rise;
    // DR gives the direction in percent of the P1 to P2 extents, so the same numbers point
    // differently in a frame that is not square.
    if (m_relativeDirection) {
        run *= m_p2.x - m_p1.x;
        rise *= m_p2.y - m_p1.y;
    }
    const double direction = std::atan2(rise, run);
    const Point along { std::cos(direction), std::sin(direction) };
    // A clockwise quarter turn from along: with along (1,0), down is (0,−1), the way lines
    // advance.
    const Point down { along.y, -along.x };
    const PositionedPoint from = toSheet(m_pen);
    // Measuring a point 1000 units along the direction on the sheet takes the rotation and the y
    // flip into account. The angle comes out counter-clockwise in degrees, and a tiny angle is
    // snapped to 0.
    const PositionedPoint to = toSheet({ m_pen.x + along.x * 1000, m_pen.y + along.y * 1000 });
    PositionedText text;
    text.font.size = size;
    text.font.ink = m_selectedPen == 0 ? 0 : 100;
    text.advance = advance;
    text.angle = std::atan2(from.y - to.y, to.x - from.x) * 180 / std::numbers::pi;
    if (std::fabs(text.angle) < 1e-6)
        text.angle = 0;
    const double step = advance / PointsPerUnit;
    const double lineStep = lineSpacing / PointsPerUnit;
    // Where the label's origin puts the first character: left, centred or right of the
    // pen, its baseline on, half way below or a cap height below the pen.
    const int origin = m_labelOrigin - 1;
    const double capHeight = CapShare * size / PointsPerUnit;
    // LO 1, 4 and 7 keep the baseline on the pen, LO 2, 5 and 8 lower it by half a cap height, and
    // LO 3, 6 and 9 lower it by a whole cap height. LO 1 to 3 start at the pen, LO 4 to 6 are
    // centred on it, and LO 7 to 9 end at it.
    const double lift = origin % 3 == 1 ? capHeight / 2 : origin % 3 == 2 ? capHeight : 0;
    const double share = origin < 3 ? 0 : origin < 6 ? 0.5 : 1;

    Point lineStart = m_pen;
    Point cursor = m_pen;
    // Each run of printable characters becomes one text item at the run's start, moved back by its
    // share of the run's width; for example, LO 7 with four 113-unit cells moves it 452 units
    // back. When m_marks.room() says no, the run is dropped, but the cursor has already advanced.
    const auto emit = [&](Point start, std::u32string& characters) {
        if (characters.empty())
            return;
        const double shift = share * step * static_cast<double>(characters.size());
        const PositionedPoint at = toSheet(
            { start.x - along.x * shift + down.x * lift, start.y - along.y * shift + down.y * lift });
        if (m_marks.room()) {
            text.x = at.x;
            text.y = at.y;
            text.text = std::move(characters);
            m_marks.addText(text);
        }
        characters.clear();
    };
    std::u32string characters;
    Point runStart = cursor;
    for (const char byte : m_label) {
        const auto c = static_cast<unsigned char>(byte);
        // Control bytes end the current run. CR goes back to the line's start, LF moves both the
        // line's start and the cursor down a line, and BS moves back one cell. Other control bytes
        // only split the run. A byte that the code page maps to 0 is drawn as a space.
        if (c >= 0x20) {
            if (characters.empty())
                runStart = cursor;
            const char32_t character = CodePageToUnicode(m_codePage, c);
            characters += character == 0 ? U' ' : character;
            cursor = { cursor.x + along.x * step, cursor.y + along.y * step };
            continue;
        }
        emit(runStart, characters);
        if (c == '\r') {
            cursor = lineStart;
        } else if (c == '\n') {
            lineStart = { lineStart.x + down.x * lineStep, lineStart.y + down.y * lineStep };
            cursor = { cursor.x + down.x * lineStep, cursor.y + down.y * lineStep };
        } else if (c == '\b') {
            cursor = { cursor.x - along.x * step, cursor.y - along.y * step };
        }
    }
    emit(runStart, characters);
    // The pen is left after the last character cell, so a following label continues from there.
    m_pen = cursor;
    m_label.clear();
}

} // namespace quillmar::output
