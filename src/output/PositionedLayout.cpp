/*
 * Converts positioned pages of areas, texts, rasters and paths into laid-out pages. layOut clears
 * the output page, copies the paths, and turns areas into filled rectangles or hatches. Each text
 * becomes runs of glyphs in one face and width, using a fallback face for characters its own face
 * lacks, plus an underline rule. Rasters become one-bit images whose colour 0 is transparent,
 * shared through a cache bounded by count and size. Fixed-pitch text uses the configured family;
 * proportional text uses a serif or sans family, chosen by typeface number.
 */
#include "output/PositionedLayout.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace quillmar::output {

namespace {

// Pictures kept for reuse (a logo on every page, the bands of a raster page), up to a count
// and a size; beyond them, one goes for each new one.
constexpr std::size_t KeptImages = 64;
// 16 MiB of raster bits in all.
constexpr std::size_t KeptBytes = 16u << 20;

// PCL typefaces with serifs (Times, CG Times, Times New Roman, Garamond); other
// proportional typefaces print in a sans-serif family.
bool Serif(int typeface)
{
    return typeface == 5 || typeface == 4101 || typeface == 16901 || typeface == 4197;
}

// Turns a percentage of black into an equal-component 0xRRGGBB grey: 25% gives lround(191.25) =
// 191, so 0xBFBFBF.
std::uint32_t Grey(int percentBlack)
{
    const auto level
        = static_cast<std::uint32_t>(std::lround(255 * (1 - std::clamp(percentBlack, 0, 100) / 100.0)));
    return level << 16 | level << 8 | level;
}

} // namespace

// An empty family name falls back to Courier New.
PositionedLayout::PositionedLayout(FontCollection& fonts, QString fixedFamily)
    : m_fonts(fonts)
    , m_fixedFamily(fixedFamily.isEmpty() ? QStringLiteral("Courier New") : std::move(fixedFamily))
{ }

PositionedLayout::~PositionedLayout() = default;

const FontFace& PositionedLayout::faceOf(const PositionedFont& font)
{
    QString family = m_fixedFamily;
    if (font.proportional)
        family = Serif(font.typeface) ? QStringLiteral("Times New Roman") : QStringLiteral("Arial");
    return m_fonts.face(family, font.bold, font.italic);
}

// When the chosen face has no glyph for the character (glyph 0), a fallback face is tried. The
// width is the face's advance times the size, times narrow when narrow is positive.
double PositionedLayout::advance(const PositionedFont& font, char32_t character)
{
    const FontFace* face = &faceOf(font);
    std::uint16_t glyph = face->glyph(character);
    if (glyph == 0) {
        if (const FontFace* fallback = m_fonts.fallbackFace(font.bold, font.italic, character)) {
            face = fallback;
            glyph = fallback->glyph(character);
        }
    }
    return face->advance(glyph) * font.size * (font.narrow > 0 ? font.narrow : 1);
}

void PositionedLayout::addText(const PositionedText& text, LaidOutPage& out)
{
    const FontFace& face = faceOf(text.font);
    const double size = text.font.size;
    // The distance along the run's direction from its start.
    double x = 0;
    const double cosine = std::cos(text.angle * std::numbers::pi / 180);
    const double sine = std::sin(text.angle * std::numbers::pi / 180);
    // Starts a run at the distance x along the rotated baseline. y is subtracted because layout y
    // grows downwards, so at 90° a run 10 along lies 10 above the text's origin. The returned
    // reference lives in out.texts, and the next push_back may move it, which is why run is
    // replaced each time start is called.
    const auto start = [&](const FontFace& f, double scaleX) -> PlacedText& {
        PlacedText placed;
        placed.x = text.x + x * cosine;
        placed.y = text.y - x * sine;
        placed.angle = text.angle;
        placed.color = Grey(text.font.ink);
        placed.face = &f;
        placed.size = size;
        placed.first = out.glyphs.size();
        placed.scaleX = scaleX;
        placed.syntheticBold = text.font.bold && f.metrics().weightClass < 600;
        placed.syntheticItalic = text.font.italic && !f.metrics().italic && f.metrics().italicAngle == 0;
        out.texts.push_back(placed);
        return out.texts.back();
    };
    PlacedText* run = nullptr;
    for (const char32_t c : text.text) {
        const FontFace* f = &face;
        std::uint16_t glyph = face.glyph(c);
        // A space missing from the face is not sent to a fallback face.
        if (glyph == 0 && c != U' ') {
            if (const FontFace* fallback = m_fonts.fallbackFace(text.font.bold, text.font.italic, c)) {
                f = fallback;
                glyph = fallback->glyph(c);
            }
        }
        const double natural = f->advance(glyph) * size;
        const double narrow = text.font.narrow > 0 ? text.font.narrow : 1;
        double scaleX = narrow;
        double step = natural * narrow;
        if (!text.font.proportional) {
            // Every character takes its column (or its share of it), whatever the face's
            // own width.
            step = text.advance;
            // For fixed pitch, the glyph is stretched to fill its column: with a natural width of
            // 6, a column of 7.2 and narrow 1, scaleX is 1.2.
            scaleX = natural > 0 ? step * narrow / natural : 1;
        }
        // A run goes on while face and width stay; a face of varying widths, or glyphs
        // narrower than their columns, put every character of fixed-pitch text at its own
        // column.
        const bool fits = run && run->face == f && std::fabs(run->scaleX - scaleX) < 1e-9
            && (text.font.proportional || (f->metrics().fixedPitch && narrow == 1));
        if (!fits)
            run = &start(*f, scaleX);
        out.glyphs.push_back(glyph);
        out.characters.push_back(c);
        ++run->count;
        x += step;
    }
    // Underlines are drawn only for unrotated, non-empty text. They span the whole advance x, are
    // at least 0.5 thick, and sit centred on the face's underline position, since a rule's y is
    // its top edge.
    if (text.underline && !text.text.empty() && text.angle == 0) {
        const TrueTypeMetrics& metrics = face.metrics();
        const double unit = face.scale() * size;
        PlacedRule rule;
        rule.thickness = std::max(0.5, metrics.underlineThickness * unit);
        rule.x = text.x;
        rule.y = text.y - metrics.underlinePosition * unit - rule.thickness / 2;
        rule.width = x;
        rule.color = Grey(text.font.ink);
        out.rules.push_back(rule);
    }
}

std::shared_ptr<const QImage> PositionedLayout::imageOf(const PositionedRaster& raster)
{
    // The key is the size plus a hash of the bits. A hit also compares the bits themselves; if
    // they differ, the new picture replaces the old entry.
    const auto key = std::make_tuple(raster.columns, raster.rows, std::hash<std::string> {}(raster.bits));
    const auto known = m_images.find(key);
    if (known != m_images.end() && known->second.bits == raster.bits)
        return known->second.image;
    auto image = std::make_shared<QImage>(raster.columns, raster.rows, QImage::Format_Mono);
    image->setColorTable({ qRgba(255, 255, 255, 0), qRgb(0, 0, 0) });
    const auto rowBytes = static_cast<std::size_t>(raster.columns + 7) / 8;
    for (int y = 0; y < raster.rows; ++y)
        std::copy_n(
            raster.bits.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes, image->scanLine(y));
    const auto forget = [this](std::map<Key, KnownImage>::iterator kept) {
        m_keptBytes -= kept->second.bits.size();
        m_images.erase(kept);
    };
    if (known != m_images.end())
        forget(known); // another picture of the same key
    // Entries are evicted from the front of the map, in key order, until fewer than KeptImages
    // remain and the new bits fit within KeptBytes.
    while (
        !m_images.empty() && (m_images.size() >= KeptImages || m_keptBytes + raster.bits.size() > KeptBytes))
        forget(m_images.begin());
    m_keptBytes += raster.bits.size();
    m_images[key] = { raster.bits, image };
    return image;
}

// out is reused from page to page, so each of its lists is cleared first. A Black area keeps the
// rule's own colour, and hatch numbers are clamped to 1..6. Rasters with no columns or rows are
// skipped; the others are sized in dots times the dot size.
void PositionedLayout::layOut(const PositionedPage& page, LaidOutPage& out)
{
    out.width = page.width;
    out.height = page.height;
    out.fills.clear();
    out.texts.clear();
    out.rules.clear();
    out.images.clear();
    out.paths.assign(page.paths.begin(), page.paths.end());
    out.glyphs.clear();
    out.characters.clear();
    for (const PositionedArea& area : page.areas) {
        PlacedRule fill;
        fill.x = area.x;
        fill.y = area.y;
        fill.width = area.width;
        fill.thickness = area.height;
        switch (area.fill) {
        case AreaFill::Black:
            break;
        case AreaFill::White:
            fill.color = 0xFFFFFF;
            break;
        case AreaFill::Shade:
            fill.color = Grey(area.level);
            break;
        case AreaFill::Hatch:
            fill.hatch = static_cast<std::uint8_t>(std::clamp(area.level, 1, 6));
            break;
        }
        out.fills.push_back(fill);
    }
    for (const PositionedText& text : page.texts)
        addText(text, out);
    for (const PositionedRaster& raster : page.rasters) {
        if (raster.columns <= 0 || raster.rows <= 0)
            continue;
        PlacedImage image;
        image.x = raster.x;
        image.y = raster.y;
        image.width = raster.columns * raster.dot;
        image.height = raster.rows * raster.dot;
        image.image = imageOf(raster);
        out.images.push_back(std::move(image));
    }
}

} // namespace quillmar::output
