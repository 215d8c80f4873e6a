/*
 * Encodes code points as UTF-8 and decodes multi-byte sequences. Surrogates, values beyond
 * U+10FFFF, overlong forms and malformed bytes all become U+FFFD.
 */
#include "output/Utf8.h"

namespace quillmar::output {

void AppendUtf8(std::string& text, char32_t cp)
{
    if ((cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF)
        cp = 0xFFFD;
    // U+00E9 becomes C3 A9, and U+1F600 becomes F0 9F 98 80.
    if (cp < 0x80) {
        text += static_cast<char>(cp);
    } else if (cp < 0x800) {
        text += static_cast<char>(0xC0 | (cp >> 6));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (cp >> 18));
        text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t NextUtf8Sequence(std::string_view text, std::size_t& pos)
{
    // pos must be below text.size(). On a bad lead byte, a truncated sequence or a bad
    // continuation byte, pos ends just past the lead, so reading resumes at the next byte.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0xFFFD;
    }
    if (pos + static_cast<std::size_t>(length) > text.size())
        return 0xFFFD;
    for (int i = 0; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += static_cast<std::size_t>(length);
    // C3 A9 gives U+00E9. Overlong C0 80 decodes to 0, below 0x80, and ED A0 80 decodes to the
    // surrogate D800. Both give U+FFFD with the whole sequence consumed.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return 0xFFFD;
    return cp;
}

} // namespace quillmar::output
