#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmar::output {

// A TrueType font as its tables: the metrics that layout and PDF need, and subsets of the
// font program for embedding. Pure byte handling; where the tables come from is the
// caller's business.

class FontFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Tables by their four-character tag ("glyf", "cvt ").
using FontTables = std::map<std::string, std::string>;

// Values in font units unless said otherwise.
struct TrueTypeMetrics
{
    int unitsPerEm = 1000;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int ascent = 0;
    int descent = 0; // negative below the baseline
    int capHeight = 0;
    int underlinePosition = 0;
    int underlineThickness = 0;
    int strikeoutPosition = 0;
    int strikeoutSize = 0;
    double italicAngle = 0;
    bool fixedPitch = false;
    bool italic = false;
    int weightClass = 400;
    int numGlyphs = 0;
    std::string postScriptName;
};

class TrueTypeFont
{
public:
    // Throws FontFormatError when a table that outlines and metrics need is missing or
    // too short (fonts with PostScript outlines have no "glyf").
    explicit TrueTypeFont(FontTables tables);

    const TrueTypeMetrics& metrics() const { return m_metrics; }
    // Advance width of a glyph in font units.
    int advance(std::uint16_t glyph) const
    {
        return m_advances[glyph < m_advances.size() ? glyph : m_advances.size() - 1];
    }
    // A font program with the outlines of the given glyphs (and of the glyphs they are
    // built from) under their own glyph ids; other glyphs are empty. Glyph 0 is always kept.
    std::string subset(const std::set<std::uint16_t>& glyphs) const;

private:
    std::string glyphData(std::uint16_t glyph) const;

    FontTables m_tables;
    TrueTypeMetrics m_metrics;
    std::vector<int> m_advances; // by glyph, for every glyph with its own horizontal metrics
    bool m_longLoca = false;
};

} // namespace quillmar::output
