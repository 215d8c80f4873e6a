/*
 * Checks the tables behind CodePageToUnicode against the C library's iconv for all 256 bytes of
 * each page iconv knows. It also checks the box-drawing range where pages 437 and 852 part ways,
 * the CodePageOfSymbolSet lookups, and two pages iconv lacks against fixed 128-character reference
 * strings.
 */
#include "output/CodePages.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string_view>
#include <vector>

using namespace quillmar::output;

namespace {

// The character the C library's converter makes of one byte; 0 when it has none.
char32_t ByIconv(const char* name, unsigned char byte)
{
    // Converting to UTF-32LE turns any one character into exactly four little-endian bytes, which
    // the return statement reassembles.
    const iconv_t converter = iconv_open("UTF-32LE", name);
    // An unknown page name gives 0xFFFFFFFF rather than 0, so the caller can tell a missing
    // converter from a byte with no character.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return 0xFFFFFFFF;
    char in[1] = { static_cast<char>(byte) };
    unsigned char out[8] = {};
    char* inPtr = in;
    auto* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    // A rejected byte, or output other than one four-byte character, gives 0, so the tables must
    // map such bytes to 0 too; one character leaves 4 of the 8 output bytes free.
    if (done == static_cast<std::size_t>(-1) || outLeft != 4)
        return 0;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

} // namespace

TEST(CodePages, TablesAgreeWithTheSystemConverter)
{
    // Each pair gives the number CodePageToUnicode takes and iconv's name for the same page.
    const std::vector<std::pair<int, const char*>> pages = {
        { 1252, "CP1252" },
        { 437, "CP437" },
        { 850, "CP850" },
        { 852, "CP852" },
        { 858, "CP858" },
        { 866, "CP866" },
        { 865, "CP865" },
        { 737, "CP737" },
        { 857, "CP857" },
        { 862, "CP862" },
        { 1250, "CP1250" },
        { 1251, "CP1251" },
        { 28591, "ISO-8859-1" },
        { 1051, "HP-ROMAN8" },
    };
    for (const auto& [codePage, name] : pages) {
        // Stops this page at once when iconv cannot open it, instead of reporting 256 mismatches.
        ASSERT_NE(ByIconv(name, 'A'), 0xFFFFFFFF) << name;
        for (int byte = 0; byte < 256; ++byte) {
            const auto b = static_cast<unsigned char>(byte);
            EXPECT_EQ(CodePageToUnicode(codePage, b), ByIconv(name, b)) << name << " byte " << byte;
        }
    }
}

TEST(CodePages, BoxPiecesOf437AreLettersIn852)
{
    int differing = 0;
    // Bytes 0xB0 to 0xDF, 48 in all, hold box pieces in page 437; exactly 20 of them must map to
    // different characters in 852.
    for (int byte = 0xB0; byte <= 0xDF; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        differing += CodePageToUnicode(437, b) != CodePageToUnicode(852, b) ? 1 : 0;
    }
    EXPECT_EQ(differing, 20); // 19 letters and the currency sign
    EXPECT_EQ(CodePageToUnicode(852, 0xB5), U'\u00C1');
    EXPECT_EQ(CodePageToUnicode(437, 0xDA), U'\u250C');
    EXPECT_EQ(CodePageToUnicode(858, 0xD5), U'\u20AC');
    // A symbol-set name maps to its code page, and one without a known page gives nullopt.
    EXPECT_EQ(CodePageOfSymbolSet("10U"), 437);
    EXPECT_EQ(CodePageOfSymbolSet("12U"), 850);
    EXPECT_EQ(CodePageOfSymbolSet("17U"), 852);
    EXPECT_EQ(CodePageOfSymbolSet("11U"), std::nullopt);
}

// The two DOS code pages that the C library does not know, against the tables of the Debian
// package konwert (`konwert kamenicky-UTF8`, `konwert mazovia-UTF8` of the bytes 0x80 to 0xFF).
TEST(CodePages, KamenickyAndMazoviaAgreeWithKonwert)
{
    const std::vector<std::pair<int, std::u32string_view>> pages = {
        { 895,
            U"ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ¼§«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐"
            U"▀"
            U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0" },
        { 667,
            U"ÇüéâäàąçêëèïîćÄĄĘęłôöĆûùŚÖÜ¢Ł¥śƒŹŻóÓńŃźż¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐"
            U"▀"
            U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0" },
    };
    for (const auto& [codePage, reference] : pages) {
        // The size check keeps reference[byte - 0x80] inside the string for bytes 0x80 to 0xFF.
        ASSERT_EQ(reference.size(), 128u) << codePage;
        EXPECT_TRUE(IsKnownCodePage(codePage)) << codePage;
        EXPECT_EQ(CodePageToUnicode(codePage, 'A'), U'A') << codePage;
        for (int byte = 0x80; byte < 0x100; ++byte)
            EXPECT_EQ(CodePageToUnicode(codePage, static_cast<unsigned char>(byte)), reference[byte - 0x80])
                << codePage << " byte " << byte;
    }
}
