#include "output/PagePainter.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>

namespace {

QColor ColorOf(std::uint32_t rgb)
{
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
        if (rule.hatch > 0 && rule.hatch <= 6)
            painter.fillRect(area, QBrush(Qt::black, hatches[rule.hatch]));
        else
            painter.fillRect(area, ColorOf(rule.color));
    }
}

} // namespace

void PaintPage(QPainter& painter, const LaidOutPage& page)
{
    PaintRules(painter, page.fills);
    for (const PlacedText& text : page.texts) {
        if (text.invisible)
            continue;
        QRawFont font = text.face->rawFont();
        font.setPixelSize(text.size);
        QList<quint32> glyphs;
        QList<QPointF> positions;
        double x = 0;
        for (std::size_t i = text.first; i < text.first + text.count; ++i) {
            const std::uint16_t glyph = page.glyphs[i];
            glyphs.append(glyph);
            positions.append(QPointF(x, 0));
            x += text.face->advance(glyph) * text.size;
        }
        // Condensed and wide glyphs: the run is drawn narrower or wider from its start.
        painter.save();
        painter.translate(text.x, text.y);
        painter.scale(text.scaleX, 1);
        if (text.syntheticItalic)
            painter.shear(-0.21, 0);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.setPen(ColorOf(text.color));
        painter.drawGlyphRun(QPointF(0, 0), run);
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
