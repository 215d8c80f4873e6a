#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillmar::output {

// A page as a printer language drew it: every mark at the place the job put it, in points
// from the top left corner of the sheet. The interpreters of printer languages fill it;
// PositionedLayout turns it into a laid-out page for the PDF writer and the painter.

// The font a text run asks for, in the printer's terms.
struct PositionedFont
{
    bool proportional = false; // else every character takes `advance`
    int typeface = 3; // the printer's typeface number (3 Courier, 4101 CG Times, 4148 Univers ...)
    double size = 12; // points
    bool bold = false;
    bool italic = false;
    // How wide the glyphs are drawn: a fixed-pitch character this share of its column, a
    // proportional one this many times its own width (2/3 for super- and subscript in
    // fixed pitch, 1/2 for double height in proportional spacing).
    double narrow = 1;
    // Percent black the characters are drawn in: 100 black, 0 white (a printer's current
    // pattern or shade).
    int ink = 100;

    bool operator==(const PositionedFont&) const = default;
};

// Characters drawn from the baseline point x, y onwards. In a fixed-pitch run character i
// starts at x + i * advance; a proportional run follows the face's own widths.
struct PositionedText
{
    double x = 0;
    double y = 0;
    PositionedFont font;
    double advance = 0;
    bool underline = false;
    // The direction the run is written in, in degrees counterclockwise from the page's
    // left-to-right (plotter labels); characters follow each other along it.
    double angle = 0;
    std::u32string text;
};

// How an area is filled.
enum class AreaFill : std::uint8_t {
    Black,
    White, // erases what lies beneath
    Shade, // a grey of `level` percent black
    Hatch, // one of the printer's cross-hatch patterns, `level` 1 to 6
};

// A rectangle whose top left corner is x, y.
struct PositionedArea
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    AreaFill fill = AreaFill::Black;
    int level = 100;
};

// A one-bit picture: set bits print black, the rest leave the page as it is. Rows are
// packed most significant bit first, `(columns + 7) / 8` bytes each. Its top left corner
// is x, y and each dot is `dot` points wide and high.
struct PositionedRaster
{
    double x = 0;
    double y = 0;
    double dot = 0;
    int columns = 0;
    int rows = 0;
    std::string bits;
};

struct PositionedPoint
{
    double x = 0;
    double y = 0;
};

// Lines drawn through points, or the areas they enclose filled (plotter drawings). Each
// figure is a polyline of its own; curves come as the chords the plotter drew them with.
struct PositionedPath
{
    std::vector<std::vector<PositionedPoint>> figures;
    bool fill = false; // else stroked
    double width = 0; // of the stroke, in points
    int level = 100; // percent black: 0 draws white over what lies beneath
    std::vector<double> dashes; // on and off lengths of a dashed stroke; empty for solid
    // The rectangle (x, y, width, height) outside which nothing of it shows; none when
    // its width is 0.
    std::array<double, 4> clip {};
};

struct PositionedPage
{
    double width = 0;
    double height = 0;
    std::vector<PositionedText> texts;
    std::vector<PositionedArea> areas;
    std::vector<PositionedRaster> rasters;
    std::vector<PositionedPath> paths; // drawn over the areas, beneath the text

    bool empty() const { return texts.empty() && areas.empty() && rasters.empty() && paths.empty(); }
};

} // namespace quillmar::output
