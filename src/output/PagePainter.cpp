/*
 * Paints a laid-out page in layers: fills, then paths, then visible text runs, then rules, with
 * pictures last, so later layers cover earlier ones. Each text run is drawn as a glyph run whose
 * placement, direction, width and slant are set on the painter between save and restore.
 */
#include "output/PagePainter.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillmar::output {

namespace {

QColor ColorOf(std::uint32_t rgb)
{
    // 0xRRGGBB: 0x336699 gives 51, 102, 153.
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

namespace {

void PaintRules(QPainter& painter, const std::vector<PlacedRule>& rules)
{
    static constexpr Qt::BrushStyle hatches[] = { Qt::SolidPattern, Qt::HorPattern, Qt::VerPattern,
        Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern };
    for (const PlacedRule& rule : rules) {
        const QRectF area(rule.x, rule.y, rule.width, rule.thickness);
        // Hatch 1 to 6 indexes the pattern table in order; 0 and any larger value fill solid in
        // the rule's colour.
        if (rule.hatch > 0 && rule.hatch <= 6)
            painter.fillRect(area, QBrush(Qt::black, hatches[rule.hatch]));
        else
            painter.fillRect(area, ColorOf(rule.color));
    }
}

void PaintPaths(QPainter& painter, const std::vector<PositionedPath>& paths)
{
    for (const PositionedPath& path : paths) {
        // Saved per path so its clip does not narrow later ones; a clip without width means none.
        painter.save();
        const auto& [clipX, clipY, clipWidth, clipHeight] = path.clip;
        if (clipWidth > 0)
            painter.setClipRect(QRectF(clipX, clipY, clipWidth, clipHeight), Qt::IntersectClip);
        // level is a percentage of black: 100 gives 0, 0 gives white 255, and 25 gives 191.
        const int grey = static_cast<int>(std::lround(255 * (1 - std::clamp(path.level, 0, 100) / 100.0)));
        const QColor color(grey, grey, grey);
        QPainterPath outline;
        outline.setFillRule(Qt::OddEvenFill);
        for (const auto& figure : path.figures) {
            for (std::size_t i = 0; i < figure.size(); ++i) {
                if (i == 0)
                    outline.moveTo(figure[i].x, figure[i].y);
                else
                    outline.lineTo(figure[i].x, figure[i].y);
            }
            if (path.fill && !figure.empty())
                outline.closeSubpath();
        }
        if (path.fill) {
            painter.fillPath(outline, color);
        } else {
            QPen pen(color, path.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            // Skipped at width 0, where the division below would be by zero; 0.01 keeps every dash
            // above zero length. At width 2, dashes 6, 3 become 3, 1.5.
            if (!path.dashes.empty() && path.width > 0) {
                // Qt counts dashes in widths of the pen.
                QList<qreal> pattern;
                for (const double length : path.dashes)
                    pattern.append(std::max(length, 0.01) / path.width);
                // An odd count is doubled so that dashes and gaps alternate: a single 6 at width 2
                // becomes 3, 3.
                if (pattern.size() % 2 != 0)
                    pattern.append(pattern);
                pen.setDashPattern(pattern);
            }
            painter.strokePath(outline, pen);
        }
        painter.restore();
    }
}

} // namespace

void PaintPage(QPainter& painter, const LaidOutPage& page)
{
    PaintRules(painter, page.fills);
    PaintPaths(painter, page.paths);
    for (const PlacedText& text : page.texts) {
        if (text.invisible)
            continue;
        QRawFont font = text.face->rawFont();
        font.setPixelSize(text.size);
        QList<quint32> glyphs;
        QList<QPointF> positions;
        double x = 0;
        // Each glyph sits at the sum of the earlier glyphs' advances scaled by the size, measured
        // from the run's start.
        for (std::size_t i = text.first; i < text.first + text.count; ++i) {
            const std::uint16_t glyph = page.glyphs[i];
            glyphs.append(glyph);
            positions.append(QPointF(x, 0));
            x += text.face->advance(glyph) * text.size;
        }
        // Condensed and wide glyphs: the run is drawn narrower or wider from its start.
        painter.save();
        painter.translate(text.x, text.y);
        // Negative because y grows downward, so the run turns counterclockwise on paper.
        painter.rotate(-text.angle);
        painter.scale(text.scaleX, 1);
        if (text.syntheticItalic)
            painter.shear(-0.21, 0);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.setPen(ColorOf(text.color));
        painter.drawGlyphRun(QPointF(0, 0), run);
        // A second pass, shifted by 3.5% of the size, thickens strokes: 0.35 pt at 10 pt.
        if (text.syntheticBold)
            painter.drawGlyphRun(QPointF(text.size * 0.035, 0), run);
        painter.restore();
    }
    PaintRules(painter, page.rules);
    for (const PlacedImage& image : page.images) {
        if (image.image)
            painter.drawImage(QRectF(image.x, image.y, image.width, image.height), *image.image);
    }
}

} // namespace quillmar::output
