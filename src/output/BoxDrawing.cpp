/*
 * Turns one box-drawing or block character into filled rectangles appended to the caller's list.
 * DrawBoxCharacter wraps the cell's position, size, colour and output list in a Cell, then sends
 * characters below U+2580 to DrawLines and the rest to DrawBlock. DrawLines reads four arm weights
 * per character from a packed table and draws each arm as one or two bars whose ends are
 * lengthened or shortened to join the arms at right angles. DrawBlock fills fractions, quadrants
 * or shaded wholes of the cell.
 */
#include "output/BoxDrawing.h"

#include <algorithm>
#include <string_view>

namespace quillmar::output {

namespace {

// The arms of U+2500 to U+257F, four digits a character: left, up, right, down; 0 none,
// 1 light, 2 heavy, 3 double. Dashed lines and arcs are given as the lines they follow.
constexpr std::string_view Arms = "1010202001010202101020200101020210102020010102020011002100120022"
                                  "1001200110022002011001200210022011002100120022000111012102110112"
                                  "0212022101220222110121011201110212022201210222021011201110212021"
                                  "1012201210222022111021101120212012102210122022201111211111212121"
                                  "1211111212122211122121121122222121222212122222221010202001010202"
                                  "3030030300310013003330011003300301300310033031001300330001310313"
                                  "0333310113033303303110133033313013103330313113133333001110011100"
                                  "0110000000000000100001000010000120000200002000021020010220100201";

enum Side { Left, Up, Right, Down };

// How many dashes a dashed line has; 0 for a solid one.
int Dashes(char32_t c)
{
    if (c >= 0x2504 && c <= 0x2507)
        return 3;
    if (c >= 0x2508 && c <= 0x250B)
        return 4;
    if (c >= 0x254C && c <= 0x254F)
        return 2;
    return 0;
}

// Holds a reference to the output vector, so it must not outlive it; DrawBlock takes it by value
// so a shade can swap the colour without touching the caller's.
struct Cell
{
    double x, top, width, height;
    std::uint32_t color;
    std::vector<PlacedRule>& out;

    void rect(double left, double y, double right, double bottom) const
    {
        // Empty or inverted rectangles, such as an arm whose reach puts its end before its start,
        // are dropped instead of pushed.
        if (right > left && bottom > y)
            out.push_back({ left, y, right - left, bottom - y, color });
    }
    // A part of the cell given in fractions of its width and height.
    void part(double left, double y, double right, double bottom) const
    {
        rect(x + left * width, top + y * height, x + right * width, top + bottom * height);
    }
};

void DrawLines(char32_t c, const Cell& cell)
{
    // Each character owns the four digits starting at (c - 0x2500) * 4, so c must lie below
    // U+2580; subtracting '0' turns each digit into a weight from 0 to 3.
    const auto index = static_cast<std::size_t>(c - 0x2500) * 4;
    int arm[4];
    for (int side = 0; side < 4; ++side)
        arm[side] = Arms[index + static_cast<std::size_t>(side)] - '0';
    const double t = std::max(0.3, std::min(cell.width, cell.height) * 0.12);
    const double d = 1.5 * t; // double lines lie this far either side of the middle
    auto half = [t](int weight) { return weight == 2 ? t : weight == 1 ? t / 2 : 0.0; };
    const double cx = cell.x + cell.width / 2;
    const double cy = cell.top + cell.height / 2;

    // How far a line of an arm reaches past the middle of the cell. `near` and `far` are the
    // arms at right angles on the line's own side and the other side; `opposite` is the arm
    // that continues the line.
    auto reachSingle = [&](int a, int b) {
        // With t = 1.2 and d = 1.8, a single arm crossing a double line ends at -1.2, covering the
        // nearer stroke only; with one double arm it reaches 2.4, the far stroke's outer edge;
        // otherwise it covers the thicker crossing line's half width so corners close.
        if (a == 3 && b == 3)
            return -d + t / 2;
        if (a == 3 || b == 3)
            return d + t / 2;
        return std::max(half(a), half(b));
    };
    auto reachDouble = [&](int near, int far, int opposite) {
        // A double arm's stroke stops on the nearer stroke of a crossing double line; when the
        // crossing double line lies only on the far side, the stroke meets its continuation at the
        // middle if the opposite arm is double too, or else runs to the far stroke's outer edge to
        // form the corner.
        if (near == 3)
            return -d + t / 2;
        if (far == 3)
            return opposite == 3 ? 0.0 : d + t / 2;
        return std::max(half(near), half(far));
    };

    const int dashes = Dashes(c);
    auto horizontal = [&](double from, double to, double y, double thickness) {
        if (dashes == 0) {
            cell.rect(from, y - thickness / 2, to, y + thickness / 2);
            return;
        }
        // A dashed line is drawn the same whatever its reach: each dash covers the middle 60
        // percent of its step, so four dashes in a width of 10 run from 0.5 to 2, 3 to 4.5, and
        // on.
        const double step = cell.width / dashes;
        for (int i = 0; i < dashes; ++i)
            cell.rect(
                cell.x + (i + 0.2) * step, y - thickness / 2, cell.x + (i + 0.8) * step, y + thickness / 2);
    };
    auto vertical = [&](double from, double to, double xc, double thickness) {
        if (dashes == 0) {
            cell.rect(xc - thickness / 2, from, xc + thickness / 2, to);
            return;
        }
        const double step = cell.height / dashes;
        for (int i = 0; i < dashes; ++i)
            cell.rect(xc - thickness / 2, cell.top + (i + 0.2) * step, xc + thickness / 2,
                cell.top + (i + 0.8) * step);
    };
    const double right = cell.x + cell.width;
    const double bottom = cell.top + cell.height;

    for (int side : { Left, Right }) {
        const int weight = arm[side];
        if (weight == 0)
            continue;
        const int opposite = arm[side == Left ? Right : Left];
        auto line = [&](double y, double thickness, double reach) {
            if (side == Left)
                horizontal(cell.x, cx + reach, y, thickness);
            else
                horizontal(cx - reach, right, y, thickness);
        };
        if (weight == 3) {
            line(cy - d, t, reachDouble(arm[Up], arm[Down], opposite));
            line(cy + d, t, reachDouble(arm[Down], arm[Up], opposite));
        } else {
            // Light and heavy arms draw one bar, t or 2t thick, along the middle.
            line(cy, 2 * half(weight), reachSingle(arm[Up], arm[Down]));
        }
    }
    for (int side : { Up, Down }) {
        const int weight = arm[side];
        if (weight == 0)
            continue;
        const int opposite = arm[side == Up ? Down : Up];
        auto line = [&](double xc, double thickness, double reach) {
            if (side == Up)
                vertical(cell.top, cy + reach, xc, thickness);
            else
                vertical(cy - reach, bottom, xc, thickness);
        };
        if (weight == 3) {
            // The vertical arms mirror the horizontal ones, with the left and right arms as the
            // crossing ones.
            line(cx - d, t, reachDouble(arm[Left], arm[Right], opposite));
            line(cx + d, t, reachDouble(arm[Right], arm[Left], opposite));
        } else {
            line(cx, 2 * half(weight), reachSingle(arm[Left], arm[Right]));
        }
    }
}

// The shade of a colour on white paper: `ink` of the colour, the rest white.
std::uint32_t Shade(std::uint32_t color, double ink)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Each of the three low bytes is mixed on its own and the top byte stays 0; black at ink
        // 0.25 gives 255 × 0.75 = 191.25, rounded to 191.
        const double channel = ((color >> shift) & 0xFF) * ink + 255 * (1 - ink);
        result |= static_cast<std::uint32_t>(channel + 0.5) << shift;
    }
    return result;
}

void DrawBlock(char32_t c, Cell cell)
{
    if (c == 0x2580) {
        cell.part(0, 0, 1, 0.5);
    } else if (c >= 0x2581 && c <= 0x2588) {
        // Lower blocks grow from the bottom in eighths: U+2584 gives 4/8, so its top lies at half
        // height, and U+2588 fills the cell.
        cell.part(0, 1 - (c - 0x2580) / 8.0, 1, 1);
    } else if (c >= 0x2589 && c <= 0x258F) {
        // Left blocks shrink by eighths: U+2589 covers 7/8 of the width, U+258F one eighth.
        cell.part(0, 0, (0x2590 - c) / 8.0, 1);
    } else if (c == 0x2590) {
        cell.part(0.5, 0, 1, 1);
    } else if (c >= 0x2591 && c <= 0x2593) {
        // The three shades fill the whole cell with a quarter, a half and three quarters of the
        // colour.
        cell.color = Shade(cell.color, (c - 0x2590) / 4.0);
        cell.part(0, 0, 1, 1);
    } else if (c == 0x2594) {
        cell.part(0, 0, 1, 1 / 8.0);
    } else if (c == 0x2595) {
        cell.part(7 / 8.0, 0, 1, 1);
    } else {
        // Quadrants: upper left, upper right, lower left, lower right.
        static constexpr std::uint8_t quadrants[]
            = { 0b0100, 0b1000, 0b0001, 0b1101, 0b1001, 0b0111, 0b1011, 0b0010, 0b0110, 0b1110 };
        // Only U+2596 to U+259F may reach here, as IsDrawnBoxCharacter ensures, since c indexes
        // the ten-entry table directly.
        const std::uint8_t q = quadrants[c - 0x2596];
        if (q & 0b0001)
            cell.part(0, 0, 0.5, 0.5);
        if (q & 0b0010)
            cell.part(0.5, 0, 1, 0.5);
        if (q & 0b0100)
            cell.part(0, 0.5, 0.5, 1);
        if (q & 0b1000)
            cell.part(0.5, 0.5, 1, 1);
    }
}

} // namespace

void DrawBoxCharacter(char32_t c, double x, double top, double width, double height, std::uint32_t color,
    std::vector<PlacedRule>& out)
{
    const Cell cell { x, top, width, height, color, out };
    if (c < 0x2580)
        DrawLines(c, cell);
    else
        DrawBlock(c, cell);
}

} // namespace quillmar::output
