/*
 * Reads a TrueType font from its tables as big-endian bytes. The constructor requires the outline
 * and metric tables, fills the metrics and advance widths, and falls back to defaults where
 * optional tables are short or absent. subset follows composite glyphs to their components through
 * glyphData, which finds each outline through loca. It then writes a new glyf and a 32-bit loca,
 * copies the other tables it keeps, and assembles the table directory with checksums. Reads past a
 * table's end yield zero rather than failing, so a cut-off field reads as zero.
 */
#include "output/TrueTypeFont.h"

#include <algorithm>
#include <vector>

namespace quillmar::output {

namespace {

// Big-endian readers. A byte at or beyond the end reads as 0, so U16 of bytes 01 02 is 258, and
// U16 of a lone last byte 01 is 256.
std::uint32_t U8(const std::string& d, std::size_t at)
{
    return at < d.size() ? static_cast<unsigned char>(d[at]) : 0;
}
std::uint32_t U16(const std::string& d, std::size_t at)
{
    return U8(d, at) << 8 | U8(d, at + 1);
}
int S16(const std::string& d, std::size_t at)
{
    // The sign comes from the 16-bit pattern: 0xFFFF gives -1.
    return static_cast<std::int16_t>(U16(d, at));
}
std::uint32_t U32(const std::string& d, std::size_t at)
{
    return U16(d, at) << 16 | U16(d, at + 2);
}

void Put16(std::string& d, std::uint32_t v)
{
    d += static_cast<char>((v >> 8) & 0xFF);
    d += static_cast<char>(v & 0xFF);
}
void Put32(std::string& d, std::uint32_t v)
{
    Put16(d, v >> 16);
    Put16(d, v & 0xFFFF);
}

std::uint32_t CheckSum(const std::string& d, std::size_t begin, std::size_t length)
{
    // The sum wraps modulo 2^32. Callers pass data already padded to four bytes, so no word is cut
    // short.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4)
        sum += U32(d, begin + i);
    return sum;
}

// The PostScript name (name id 6), from the Windows (UTF-16) or Macintosh (Roman) record.
std::string PostScriptName(const std::string& name)
{
    // The record count and the string-storage offset. Each 12-byte record from offset 6 holds
    // platform, encoding, language, name id, length and offset.
    const std::uint32_t count = U16(name, 2);
    const std::uint32_t strings = U16(name, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t rec = 6 + 12 * std::size_t(i);
        const std::uint32_t platform = U16(name, rec);
        if (U16(name, rec + 6) != 6 || (platform != 1 && platform != 3))
            continue;
        const std::size_t length = U16(name, rec + 8);
        const std::size_t at = strings + U16(name, rec + 10);
        std::string result;
        // Windows records take two bytes per character. Only printable ASCII outside the
        // delimiters is kept, and a record that leaves nothing falls through to the next one.
        const std::size_t step = platform == 3 ? 2 : 1;
        for (std::size_t k = 0; k + step <= length; k += step) {
            const std::uint32_t c = platform == 3 ? U16(name, at + k) : U8(name, at + k);
            // A PDF name may hold printable ASCII but for its delimiters.
            if (c > 32 && c < 127
                && std::string_view("[](){}<>/%#").find(static_cast<char>(c)) == std::string::npos)
                result += static_cast<char>(c);
        }
        if (!result.empty())
            return result;
    }
    return {};
}

} // namespace

TrueTypeFont::TrueTypeFont(FontTables tables)
    : m_tables(std::move(tables))
{
    for (const char* tag : { "head", "hhea", "maxp", "hmtx", "loca", "glyf" }) {
        // operator[] inserts an empty table for a missing tag, which this test then rejects.
        if (m_tables[tag].empty())
            throw FontFormatError(std::string("font has no ") + tag + " table");
    }
    const std::string& head = m_tables["head"];
    const std::string& hhea = m_tables["hhea"];
    // These sizes cover the last fields read: head up to offset 51, hhea up to offset 35, maxp up
    // to offset 5.
    if (head.size() < 54 || hhea.size() < 36 || m_tables["maxp"].size() < 6)
        throw FontFormatError("font tables are too short");
    TrueTypeMetrics& m = m_metrics;
    m.unitsPerEm = static_cast<int>(U16(head, 18));
    if (m.unitsPerEm < 16)
        throw FontFormatError("font has no valid units per em");
    m.xMin = S16(head, 36);
    m.yMin = S16(head, 38);
    m.xMax = S16(head, 40);
    m.yMax = S16(head, 42);
    m.italic = (U16(head, 44) & 2) != 0;
    // A loca format of 1 means 32-bit offsets; any other value is read as 16-bit offsets.
    m_longLoca = S16(head, 50) == 1;
    m.ascent = S16(hhea, 4);
    m.descent = S16(hhea, 6);
    int numberOfHMetrics = static_cast<int>(U16(hhea, 34));
    m.numGlyphs = static_cast<int>(U16(m_tables["maxp"], 4));
    const std::size_t locaEntries = m_tables["loca"].size() / (m_longLoca ? 4 : 2);
    // loca has one entry more than there are glyphs. A 2-byte loca of 202 bytes (101 entries)
    // allows 100 glyphs, whatever maxp says.
    m.numGlyphs = std::min<int>(m.numGlyphs, static_cast<int>(locaEntries) - 1);
    // Each horizontal metric takes 4 bytes, and the count is clipped to the table. advance()
    // repeats the last width for glyphs beyond it.
    numberOfHMetrics = std::min<int>(numberOfHMetrics, static_cast<int>(m_tables["hmtx"].size() / 4));
    if (m.numGlyphs < 1 || numberOfHMetrics < 1)
        throw FontFormatError("font has no glyphs");
    for (int g = 0; g < numberOfHMetrics; ++g)
        m_advances.push_back(static_cast<int>(U16(m_tables["hmtx"], 4 * std::size_t(g))));

    const std::string& post = m_tables["post"];
    if (post.size() >= 16) {
        // A 16.16 fixed value: 0xFFF40000 gives -12.0.
        m.italicAngle = static_cast<std::int32_t>(U32(post, 4)) / 65536.0;
        m.underlinePosition = S16(post, 8);
        m.underlineThickness = S16(post, 10);
        m.fixedPitch = U32(post, 12) != 0;
    }
    const std::string& os2 = m_tables["OS/2"];
    if (os2.size() >= 68) {
        m.weightClass = static_cast<int>(U16(os2, 4));
        m.strikeoutSize = S16(os2, 26);
        m.strikeoutPosition = S16(os2, 28);
        m.italic = m.italic || (U16(os2, 62) & 1) != 0;
        // The cap height exists only from OS/2 version 2 on, at offset 88.
        if (U16(os2, 0) >= 2 && os2.size() >= 90)
            m.capHeight = S16(os2, 88);
    }
    // With 2048 units per em and none of these set, the underline is 102 thick at -204, and the
    // strikeout is 102 thick at 512.
    if (m.capHeight <= 0)
        m.capHeight = m.ascent;
    if (m.underlineThickness <= 0)
        m.underlineThickness = m.unitsPerEm / 20;
    if (m.underlinePosition == 0)
        m.underlinePosition = -m.unitsPerEm / 10;
    if (m.strikeoutSize <= 0)
        m.strikeoutSize = m.underlineThickness;
    if (m.strikeoutPosition <= 0)
        m.strikeoutPosition = m.unitsPerEm / 4;
    m.postScriptName = PostScriptName(m_tables["name"]);
    if (m.postScriptName.empty())
        m.postScriptName = "Font";
}

std::string TrueTypeFont::glyphData(std::uint16_t glyph) const
{
    if (glyph >= m_metrics.numGlyphs)
        return {};
    const std::string& loca = m_tables.at("loca");
    const std::string& glyf = m_tables.at("glyf");
    // Short loca entries hold half the offset: 0x0010 means byte 32. The next entry gives the end,
    // so equal entries mean an empty glyph.
    const std::size_t begin
        = m_longLoca ? U32(loca, 4 * std::size_t(glyph)) : 2 * U16(loca, 2 * std::size_t(glyph));
    const std::size_t end
        = m_longLoca ? U32(loca, 4 * std::size_t(glyph) + 4) : 2 * U16(loca, 2 * std::size_t(glyph) + 2);
    if (begin >= end || end > glyf.size())
        return {};
    return glyf.substr(begin, end - begin);
}

std::string TrueTypeFont::subset(const std::set<std::uint16_t>& glyphs) const
{
    // Composite glyphs need the glyphs they are made of.
    std::set<std::uint16_t> keep = glyphs;
    // insert().second queues each glyph once, so a component referenced twice or in a cycle does
    // not loop.
    keep.insert(0);
    std::vector<std::uint16_t> pending(keep.begin(), keep.end());
    while (!pending.empty()) {
        const std::string data = glyphData(pending.back());
        pending.pop_back();
        // A negative contour count marks a composite glyph, whose component records follow the
        // 10-byte glyph header.
        if (data.size() < 10 || S16(data, 0) >= 0)
            continue;
        std::size_t at = 10;
        std::uint32_t flags = 0x20;
        while ((flags & 0x20) != 0 && at + 4 <= data.size()) {
            flags = U16(data, at);
            const auto component = static_cast<std::uint16_t>(U16(data, at + 2));
            if (keep.insert(component).second)
                pending.push_back(component);
            // Flag bit 0x20 means more components follow. Arguments take 4 bytes with bit 1 and 2
            // without. A scale takes 2 bytes (0x08), x and y scales take 4 (0x40), and a 2×2
            // matrix takes 8 (0x80).
            at += 4 + ((flags & 1) != 0 ? 4 : 2);
            at += (flags & 8) != 0 ? 2 : (flags & 0x40) != 0 ? 4 : (flags & 0x80) != 0 ? 8 : 0;
        }
    }

    FontTables out;
    std::string& glyf = out["glyf"];
    std::string& loca = out["loca"];
    // Every glyph id keeps its slot. A dropped glyph repeats the previous offset, so it is empty.
    // Each kept outline is padded to four bytes so that the offsets stay aligned.
    for (int g = 0; g < m_metrics.numGlyphs; ++g) {
        Put32(loca, static_cast<std::uint32_t>(glyf.size()));
        if (keep.count(static_cast<std::uint16_t>(g)) != 0) {
            glyf += glyphData(static_cast<std::uint16_t>(g));
            glyf.resize((glyf.size() + 3) & ~std::size_t(3), '\0');
        }
    }
    Put32(loca, static_cast<std::uint32_t>(glyf.size()));
    out["head"] = m_tables.at("head");
    // The loca format field is set to 1 because the new loca has 32-bit entries.
    out["head"][50] = 0;
    out["head"][51] = 1; // long offsets in loca
    for (const char* tag : { "hhea", "maxp", "hmtx", "cvt ", "fpgm", "prep" }) {
        const auto table = m_tables.find(tag);
        if (table != m_tables.end() && !table->second.empty())
            out[tag] = table->second;
    }
    // The checksum adjustment at head offset 8 is zeroed, so that the head checksum and the file
    // sum below are taken without it.
    std::fill_n(out["head"].begin() + 8, 4, '\0');

    // The font file: the table directory, then the tables, each padded to four bytes.
    const auto count = static_cast<std::uint32_t>(out.size());
    // With 7 tables, power is 4 and log2 is 2, which gives a search range of 64 and a range shift
    // of 48.
    std::uint32_t power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string font;
    Put32(font, 0x00010000);
    Put16(font, count);
    Put16(font, power * 16);
    Put16(font, log2);
    Put16(font, count * 16 - power * 16);
    // Tables start after the 12-byte header and the 16-byte records. Both loops walk the map in
    // sorted tag order, so the offsets match the data.
    std::size_t offset = 12 + 16 * std::size_t(count);
    std::size_t headOffset = 0;
    for (const auto& [tag, data] : out) {
        std::string padded = data;
        padded.resize((padded.size() + 3) & ~std::size_t(3), '\0');
        font += tag;
        // The checksum covers the padded table, while the recorded length stays unpadded.
        Put32(font, CheckSum(padded, 0, padded.size()));
        Put32(font, static_cast<std::uint32_t>(offset));
        Put32(font, static_cast<std::uint32_t>(data.size()));
        if (tag == "head")
            headOffset = offset;
        offset += padded.size();
    }
    for (const auto& [tag, data] : out) {
        font += data;
        font.resize((font.size() + 3) & ~std::size_t(3), '\0');
    }
    // Storing the constant minus the whole-file sum in head makes the sum of the finished file
    // equal that constant.
    const std::uint32_t adjustment = 0xB1B0AFBA - CheckSum(font, 0, font.size());
    for (int i = 0; i < 4; ++i)
        font[headOffset + 8 + std::size_t(i)] = static_cast<char>((adjustment >> (24 - 8 * i)) & 0xFF);
    return font;
}

} // namespace quillmar::output
