/*
 * Converts windows-1252 bytes to UTF-8, and turns single bytes of that code page into their
 * upper-case form.
 */
#include "reportjobs/Windows1252.h"

#include "output/Utf8.h"

namespace quillmar::reportjobs {

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string text;
    // Each byte becomes at least one UTF-8 byte, so the input size is a lower bound for the
    // reserve.
    text.reserve(bytes.size());
    for (const char c : bytes)
        output::AppendUtf8(text, core::Windows1252ToUnicode(static_cast<unsigned char>(c)));
    return text;
}

char Windows1252ToUpper(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    unsigned char upper = b;
    // ASCII lower-case letters and the accented ones in 0xE0–0xFE lie 0x20 above their capitals,
    // e.g. 'e' 0x65 becomes 'E' 0x45. 0xF7 is left unchanged.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        upper = static_cast<unsigned char>(b - 0x20);
    else if (b == 0x9A || b == 0x9C || b == 0x9E) // š œ ž
        upper = static_cast<unsigned char>(b - 0x10);
    else if (b == 0xFF) // ÿ
        upper = 0x9F;
    return static_cast<char>(upper);
}

} // namespace quillmar::reportjobs
