#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace quillmar::output {

// Bitmap fonts that a PCL job downloads into the printer (barcode and logo fonts, mostly):
// font headers ("ESC)s#W") and characters ("ESC(s#W"), kept by font ID and character code.
// Scalable (TrueType, Intellifont) fonts and compressed characters are not read.

struct PclSoftGlyph
{
    int left = 0; // dots from the cursor to the bitmap's left edge
    int top = 0; // dots from the bitmap's top row down to the baseline
    int width = 0;
    int height = 0;
    double advance = 0; // dots the cursor moves on
    std::string bits; // rows of (width + 7) / 8 bytes, most significant bit first
};

struct PclSoftFont
{
    double dpi = 300;
    bool proportional = false;
    double pitch = 0; // dots a character takes in a fixed-pitch font
    std::map<int, PclSoftGlyph> glyphs;
    std::size_t bytes = 0;
};

class PclSoftFonts
{
public:
    // All fonts of a job together; what lies beyond is not kept.
    static constexpr std::size_t MaxBytes = 16u << 20;

    // A font header for the font ID; empty, or what kept it from being read, in words.
    std::string header(int id, std::string_view data);
    // A character of the font; a continuation block adds to the character before it.
    std::string glyph(int id, int code, std::string_view data);
    const PclSoftFont* font(int id) const;
    void remove(int id);
    void clear();

private:
    std::map<int, PclSoftFont> m_fonts;
    std::size_t m_bytes = 0;
    PclSoftGlyph* m_continued = nullptr; // the character a continuation block adds to
    std::size_t m_continuedOwed = 0;
};

} // namespace quillmar::output
