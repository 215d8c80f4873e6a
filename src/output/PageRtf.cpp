/*
 * Builds one page's RTF text: a header with a single-font table and the size, then the page body,
 * then the closing brace.
 */
#include "output/PageRtf.h"

#include <cmath>

namespace quillmar::output {

int RoundHalfToEven(double value)
{
    // Sizes come from a spin box; the clamp only keeps absurd values from overflowing.
    if (!(value > -1e6))
        value = -1e6;
    if (value > 1e6)
        value = 1e6;
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = fraction < 0.5 ? floor : floor + 1;
    // An exact half with an odd floor rounds up: -2.5 has floor -3, so it gives -2.
    if (fraction == 0.5 && std::fmod(floor, 2.0) == 0)
        rounded = floor;
    return static_cast<int>(rounded);
}

std::string PageRtfHeader(std::string_view fontName, int fontSizePoints)
{
    std::string rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 ";
    rtf += fontName;
    rtf += ";}}\r\n\\viewkind4\\uc1\\f0\\fs";
    // RTF sizes are half-points: 11 gives fs22; the space ends the control word.
    rtf += std::to_string(2 * fontSizePoints);
    rtf += ' ';
    return rtf;
}

std::string PageRtfDocument(std::string_view fontName, int fontSizePoints, const TTextLine& page)
{
    return PageRtfHeader(fontName, fontSizePoints) + PageToRtf(page) + "}\r\n";
}

} // namespace quillmar::output
