/*
 * Loads TrueType faces through Qt's raw fonts and answers the glyphs of characters, caching each
 * answer on the face. FontCollection resolves a family with bold and italic. When the system gives
 * no usable face, it tries common TrueType families. Each loaded face is kept under the name,
 * style, weight and slant the system resolved it to. fallbackFace searches a fixed list of
 * families for one whose face has a given character.
 */
#include "output/FontFace.h"

#include <QFont>
#include <QStringList>

namespace quillmar::output {

namespace {

// Only tables the font has are copied; an absent one comes back empty and is left out of the map,
// and TrueTypeFont throws FontFormatError when what remains will not do.
FontTables TablesOf(const QRawFont& raw)
{
    FontTables tables;
    for (const char* tag :
        { "head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep", "post", "OS/2", "name" }) {
        const QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty())
            tables[tag] = data.toStdString();
    }
    return tables;
}

} // namespace

FontFace::FontFace(const QRawFont& raw, TrueTypeFont font)
    : m_raw(raw)
    , m_font(std::move(font))
    , m_scale(1.0 / m_font.metrics().unitsPerEm)
{
    // -1 marks a code not looked up yet, since 0 is itself an answer (no glyph).
    m_latin.fill(-1);
}

std::unique_ptr<FontFace> FontFace::load(const QRawFont& raw)
{
    if (!raw.isValid())
        return nullptr;
    try {
        TrueTypeFont trueType(TablesOf(raw));
        return std::unique_ptr<FontFace>(new FontFace(raw, std::move(trueType)));
    } catch (const FontFormatError&) {
        return nullptr;
    }
}

std::uint16_t FontFace::lookUpGlyph(char32_t codePoint) const
{
    // Codes below 256 reach this point only when not cached yet; higher codes are cached in the
    // map instead.
    if (codePoint >= m_latin.size()) {
        const auto known = m_other.find(codePoint);
        if (known != m_other.end())
            return known->second;
    }
    const QString text = QString::fromUcs4(&codePoint, 1);
    // Two slots because a code above U+FFFF becomes two UTF-16 units; only the first index is
    // used, and one beyond the face's glyph count counts as none.
    quint32 indexes[2] = { 0, 0 };
    int count = 2;
    quint32 index = 0;
    if (m_raw.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), indexes, &count)
        && count >= 1 && indexes[0] < static_cast<quint32>(metrics().numGlyphs))
        index = indexes[0];
    const auto glyph = static_cast<std::uint16_t>(index);
    // Misses are cached as 0 as well, so each character is asked of Qt once.
    if (codePoint < m_latin.size())
        m_latin[codePoint] = glyph;
    else
        m_other.emplace(codePoint, glyph);
    return glyph;
}

const FontFace& FontCollection::face(const QString& family, bool bold, bool italic)
{
    // A reference into the map, so the face found is remembered for this request; after a throw
    // the entry stays null and a later call searches again.
    const FontFace*& face = m_byRequest[{ family, bold, italic }];
    if (face)
        return *face;
    // Families the system resolves to faces without TrueType outlines give way to
    // common TrueType families.
    for (const QString& candidate : { family, QStringLiteral("Liberation Sans"),
             QStringLiteral("DejaVu Sans"), QStringLiteral("Arial") }) {
        QFont font(candidate);
        font.setBold(bold);
        font.setItalic(italic);
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid())
            continue;
        std::unique_ptr<FontFace>& loaded
            = m_loaded[{ raw.familyName(), raw.styleName(), raw.weight(), static_cast<int>(raw.style()) }];
        if (!loaded)
            loaded = FontFace::load(raw);
        if (loaded) {
            face = loaded.get();
            return *face;
        }
    }
    throw FontFormatError("no TrueType font for " + family.toStdString());
}

const FontFace* FontCollection::fallbackFace(bool bold, bool italic, char32_t character)
{
    for (const QString& family : { QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans"),
             QStringLiteral("Noto Sans Mono"), QStringLiteral("FreeMono") }) {
        try {
            const FontFace& candidate = face(family, bold, italic);
            // face() may have put a common family in place of this one; the first candidate with a
            // nonzero glyph wins, in list order.
            if (candidate.glyph(character) != 0)
                return &candidate;
        } catch (const FontFormatError&) {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace quillmar::output
