#pragma once

#include "output/TextPages.h"

#include <string>
#include <string_view>

namespace quillmar::output {

// The small RTF document that carries one page of text: a font table with the slot's
// font, the slot's size, and the page's RTF body.

// The nearest whole number, halves to the even one (10.5 gives 10, 11.5 gives 12).
int RoundHalfToEven(double value);

// Everything before the page's text: header, font table and the font size in half-points.
std::string PageRtfHeader(std::string_view fontName, int fontSizePoints);

// The whole document for one page.
std::string PageRtfDocument(std::string_view fontName, int fontSizePoints, const TTextLine& page);

} // namespace quillmar::output
