/*
 * Stores the bitmap soft fonts a PCL job downloads, by font ID and character code, under one byte
 * limit for all fonts together. header creates or replaces a font. glyph adds a character, and a
 * glyph whose bitmap did not fit in its block is completed by the continuation blocks that follow
 * it. m_continued points at that glyph inside a std::map node, whose address does not move. It is
 * cleared by a new header, a new character, a removal or clear.
 */
#include "output/PclSoftFonts.h"

#include <algorithm>

namespace quillmar::output {

namespace {

unsigned Unsigned16(std::string_view data, std::size_t at)
{
    return static_cast<unsigned>(static_cast<unsigned char>(data[at])) << 8
        | static_cast<unsigned char>(data[at + 1]);
}

int Signed16(std::string_view data, std::size_t at)
{
    const unsigned value = Unsigned16(data, at);
    // Two's complement: 0xFFFE gives -2.
    return value >= 0x8000 ? static_cast<int>(value) - 0x10000 : static_cast<int>(value);
}

constexpr const char* Unreadable
    = "geladen lettertypen (soft fonts) die niet te lezen zijn, zijn vervangen door een "
      "gewoon lettertype";

} // namespace

std::string PclSoftFonts::header(int id, std::string_view data)
{
    if (data.size() < 26)
        return Unreadable;
    // Byte 2 gives the font format; only formats 0 and 20 are read.
    const int format = static_cast<unsigned char>(data[2]);
    if (format != 0 && format != 20)
        return "schaalbare geladen lettertypen (soft fonts) zijn vervangen door een gewoon lettertype";
    // A font already under the ID is dropped together with its byte count.
    remove(id);
    PclSoftFont font;
    font.proportional = data[13] == 1;
    // Pitch is stored in quarter dots: 120 gives 30 dots.
    font.pitch = Unsigned16(data, 16) / 4.0;
    if (format == 20 && data.size() >= 68)
        font.dpi = std::clamp(static_cast<double>(Unsigned16(data, 64)), 75.0, 1200.0);
    m_fonts[id] = std::move(font);
    m_continued = nullptr;
    return {};
}

std::string PclSoftFonts::glyph(int id, int code, std::string_view data)
{
    const auto found = m_fonts.find(id);
    if (found == m_fonts.end() || data.size() < 2)
        return {};
    PclSoftFont& font = found->second;
    // A nonzero byte 1 marks a continuation block.
    if (data[1] != 0) {
        // A continuation: more rows of the character before.
        if (!m_continued)
            return {};
        // Only the bytes still owed are taken; any beyond them are ignored.
        const std::size_t take = std::min(m_continuedOwed, data.size() - 2);
        if (m_bytes + take > MaxBytes)
            return "geladen lettertypen (soft fonts) van meer dan 16 MiB zijn niet helemaal afgedrukt";
        m_continued->bits.append(data.substr(2, take));
        m_continuedOwed -= take;
        m_bytes += take;
        font.bytes += take;
        return {};
    }
    m_continued = nullptr;
    if (data.size() < 16 || data[0] != 4)
        return Unreadable;
    if (data[3] != 1)
        return "gecomprimeerde tekens van geladen lettertypen (soft fonts) zijn weggelaten";
    PclSoftGlyph glyph;
    glyph.left = Signed16(data, 6);
    glyph.top = Signed16(data, 8);
    // Width and height are each held at 16384 to bound the bitmap size.
    glyph.width = static_cast<int>(std::min(Unsigned16(data, 10), 16384u));
    glyph.height = static_cast<int>(std::min(Unsigned16(data, 12), 16384u));
    glyph.advance = Signed16(data, 14) / 4.0;
    // Width 20 and height 10 give 3 bytes a row, 30 in all.
    const std::size_t size
        = static_cast<std::size_t>(glyph.width + 7) / 8 * static_cast<std::size_t>(glyph.height);
    if (m_bytes + size > MaxBytes)
        return "geladen lettertypen (soft fonts) van meer dan 16 MiB zijn niet helemaal afgedrukt";
    // The block may hold fewer bytes than the bitmap needs; the rest is owed to continuation
    // blocks.
    const std::string_view bits = data.substr(16, size);
    glyph.bits.reserve(size);
    glyph.bits.assign(bits);
    const std::size_t owed = size - bits.size();
    m_bytes += size;
    font.bytes += size;
    PclSoftGlyph& kept = font.glyphs[code] = std::move(glyph);
    if (owed > 0) {
        m_continued = &kept;
        m_continuedOwed = owed;
    }
    return {};
}

const PclSoftFont* PclSoftFonts::font(int id) const
{
    const auto found = m_fonts.find(id);
    return found == m_fonts.end() ? nullptr : &found->second;
}

void PclSoftFonts::remove(int id)
{
    const auto found = m_fonts.find(id);
    if (found == m_fonts.end())
        return;
    // The min keeps m_bytes from wrapping below zero.
    m_bytes -= std::min(m_bytes, found->second.bytes);
    m_fonts.erase(found);
    m_continued = nullptr;
}

void PclSoftFonts::clear()
{
    m_fonts.clear();
    m_bytes = 0;
    m_continued = nullptr;
}

} // namespace quillmar::output
