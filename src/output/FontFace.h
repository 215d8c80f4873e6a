#pragma once

#include "output/TrueTypeFont.h"

#include <QRawFont>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace quillmar::output {

// One TrueType face as the system resolves a family name with bold and italic: its
// tables for embedding, its metrics, and the glyphs of characters. Needs a Qt GUI
// application (the font database).
class FontFace
{
public:
    // The face of a raw font; nullptr when it has no TrueType outlines.
    static std::unique_ptr<FontFace> load(const QRawFont& raw);

    const TrueTypeFont& font() const { return m_font; }
    const TrueTypeMetrics& metrics() const { return m_font.metrics(); }
    const QRawFont& rawFont() const { return m_raw; }
    QString familyName() const { return m_raw.familyName(); }

    // The glyph of a character; 0 when the face has none.
    std::uint16_t glyph(char32_t codePoint) const
    {
        // Asked for every character of a job: the common ones are answered here.
        if (codePoint < m_latin.size() && m_latin[codePoint] >= 0)
            return static_cast<std::uint16_t>(m_latin[codePoint]);
        return lookUpGlyph(codePoint);
    }
    // Advance width of a glyph, in units of the font size.
    double advance(std::uint16_t glyph) const { return m_font.advance(glyph) * m_scale; }
    // Metrics in units of the font size.
    double ascent() const { return metrics().ascent * m_scale; }
    double descent() const { return -metrics().descent * m_scale; }
    double scale() const { return m_scale; }

private:
    FontFace(const QRawFont& raw, TrueTypeFont font);
    std::uint16_t lookUpGlyph(char32_t codePoint) const;

    QRawFont m_raw;
    TrueTypeFont m_font;
    double m_scale;
    mutable std::array<std::int32_t, 256> m_latin;
    mutable std::unordered_map<char32_t, std::uint16_t> m_other;
};

// The faces of one job, loaded once each. A family without TrueType outlines is replaced
// by a TrueType family of the system.
class FontCollection
{
public:
    // Throws FontFormatError when the system has no TrueType face at all.
    const FontFace& face(const QString& family, bool bold, bool italic);
    // A face that has the character, for text whose own face lacks it: DejaVu Sans Mono
    // first, then other families the system's font configuration offers; nullptr when none
    // has it.
    const FontFace* fallbackFace(bool bold, bool italic, char32_t character);

private:
    std::map<std::tuple<QString, bool, bool>, const FontFace*> m_byRequest;
    // Faces by what the system resolved a request to: names that resolve to the same face
    // share it.
    std::map<std::tuple<QString, QString, int, int>, std::unique_ptr<FontFace>> m_loaded;
};

} // namespace quillmar::output
