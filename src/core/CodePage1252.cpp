/*
 * Converts between single bytes and characters in windows-1252. Bytes below 0x80 and from 0xA0 up
 * are the character of the same number, and only the 32 bytes 0x80–0x9F go through a table.
 * FromWindows1252 decodes byte by byte through Windows1252ToUnicode. ToWindows1252 undoes it: it
 * takes the same plain ranges directly and searches the 32 table bytes for any other character.
 */
#include "core/CodePage1252.h"

namespace quillmar::core {

char32_t Cp1252ToUnicode(unsigned char byte)
{
    // Indexed by the byte minus 0x80; a zero entry marks a byte that the code page leaves unset.
    static constexpr char16_t high[32] = {
        0x20AC,
        0,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0,
        0x017D,
        0,
        0,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0,
        0x017E,
        0x0178,
    };
    if (byte >= 0x80 && byte < 0xA0)
        return high[byte - 0x80];
    // Every other byte is the character of the same number, e.g. 0x41 gives U+0041.
    return byte;
}

char16_t Windows1252ToUnicode(unsigned char byte)
{
    const char32_t character = Cp1252ToUnicode(byte);
    // An unset byte b becomes U+00b, so no table byte is lost on decoding.
    return character == 0 ? char16_t { byte } : static_cast<char16_t>(character);
}

QString FromWindows1252(std::string_view bytes)
{
    QString text;
    // One UTF-16 unit per byte, so the byte count is the exact final length.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes)
        text += QChar(Windows1252ToUnicode(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::string> ToWindows1252(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
            continue;
        }
        bool found = false;
        // A linear search over the 32 table bytes. An unset byte decoded to its own number is
        // found again here, which keeps the round trip whole; any other character outside the
        // plain ranges ends the conversion with nothing.
        for (unsigned byte = 0x80; byte < 0xA0 && !found; ++byte) {
            if (Windows1252ToUnicode(static_cast<unsigned char>(byte)) == u) {
                bytes += static_cast<char>(byte);
                found = true;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return bytes;
}

} // namespace quillmar::core
