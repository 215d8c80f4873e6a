#pragma once

#include "output/PageLayout.h"

#include <vector>

namespace quillmar::output {

// Box-drawing and block characters (U+2500 to U+259F) drawn as filled rectangles that
// reach the edges of their cell, as terminals draw them: lines meet the neighbouring cells
// exactly, whatever the line pitch, where glyphs of a font would leave gaps.

// Whether the character is drawn here; the diagonals are left to the font.
inline bool IsDrawnBoxCharacter(char32_t c)
{
    return c >= 0x2500 && c <= 0x259F && !(c >= 0x2571 && c <= 0x2573);
}

// Appends the rectangles of the character in the cell (top edge `top`) to `out`.
void DrawBoxCharacter(char32_t c, double x, double top, double width, double height, std::uint32_t color,
    std::vector<PlacedRule>& out);

} // namespace quillmar::output
