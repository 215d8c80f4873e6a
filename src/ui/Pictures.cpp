/*
 * Draws every icon and picture of the program with QPainter into transparent pixmaps. One printer
 * drawing, laid out on a 16-unit grid, is shared by the window icon, the tray icons and the
 * banner. The icons hold it at several pixel sizes, so Qt can pick the closest one. Tray states
 * start from the plain printer and either grey it or paint a coloured spot over its corner. The
 * button glyphs are drawn on a 16 x 16 grid, scaled to each size.
 */
#include "ui/Pictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace quillmar::ui {

namespace {

const QColor Ink(0x1f, 0x3b, 0x5c);
const QColor Paper(0xfb, 0xfa, 0xf3);
const QColor PaperLine(0x9a, 0xb4, 0xcc);

// A new QPixmap has undefined contents, so each one is cleared to transparent before anything is
// drawn on it.
QPixmap transparentPixmap(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// A printer drawn into the square rect r: a sheet coming out of the top, a body with a
// paper slot and a green power light.
void drawPrinter(QPainter& p, const QRectF& r, bool continuousPaper)
{
    // One unit is a sixteenth of the rect's width, and at() maps grid units into the rect. For a
    // 32 px rect at the origin, u is 2, so at(4, 1, 8, 8) is the 16 x 16 square at (8, 2). Heights
    // are scaled by the width too, so the rect must be square.
    const qreal u = r.width() / 16.0;
    auto at = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(r.x() + x * u, r.y() + y * u, w * u, h * u);
    };

    // The sheet.
    const QRectF sheet = at(4, 1, 8, 8);
    // Pen widths scale with u but never drop below 1 px, so outlines stay visible at 16 px, where
    // u is 1.
    p.setPen(QPen(Ink, qMax<qreal>(1.0, u * 0.6)));
    p.setBrush(Paper);
    p.drawRect(sheet);
    if (continuousPaper) {
        // Tractor holes on both edges of continuous-form paper.
        p.setPen(Qt::NoPen);
        p.setBrush(PaperLine);
        for (int i = 0; i < 3; ++i) {
            // The holes at x 4.7 and 10.3 sit just inside the sheet's edges at 4 and 12. Rows go
            // down from y 2 in steps of 2.2.
            p.drawEllipse(at(4.7, 2 + i * 2.2, 1.0, 1.0));
            p.drawEllipse(at(10.3, 2 + i * 2.2, 1.0, 1.0));
        }
    } else {
        p.setPen(QPen(PaperLine, qMax<qreal>(1.0, u * 0.5)));
        for (int i = 0; i < 3; ++i)
            p.drawLine(at(5.5, 3 + i * 1.6, 5, 0).topLeft(), at(5.5, 3 + i * 1.6, 5, 0).topRight());
    }

    // The body.
    QLinearGradient body(at(0, 6, 16, 8).topLeft(), at(0, 6, 16, 8).bottomLeft());
    body.setColorAt(0, QColor(0x5d, 0x7f, 0xa8));
    body.setColorAt(1, QColor(0x2c, 0x4a, 0x70));
    p.setPen(QPen(Ink, qMax<qreal>(1.0, u * 0.6)));
    p.setBrush(body);
    // The body is drawn after the sheet and covers its lower half from y 6, so the paper seems to
    // come out of the top.
    p.drawRoundedRect(at(1, 6, 14, 7), u, u);
    // The output slot and the light.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRect(at(3.5, 8, 9, 1));
    p.setBrush(QColor(0x5c, 0xd6, 0x5c));
    p.drawEllipse(at(12, 10.5, 1.6, 1.6));
    // The paper tray underneath.
    p.setBrush(Paper);
    p.setPen(QPen(Ink, qMax<qreal>(1.0, u * 0.5)));
    // The tray is drawn last, so its outline lies over the body's bottom edge at y 13.
    p.drawRect(at(3.5, 13, 9, 2));
}

// With tile, a rounded blue square fills the pixmap and the printer is inset by a tenth on each
// side. Without it, the printer fills the whole square.
QPixmap printerPixmap(int size, bool tile, bool continuousPaper)
{
    QPixmap pm = transparentPixmap(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (tile) {
        QLinearGradient bg(0, 0, 0, size);
        bg.setColorAt(0, QColor(0x3d, 0x8b, 0xd9));
        bg.setColorAt(1, QColor(0x17, 0x4f, 0x8c));
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        // The corner radius is a sixth of the size: 8 px at 48.
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        drawPrinter(p, QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8), continuousPaper);
    } else {
        drawPrinter(p, QRectF(0, 0, size, size), continuousPaper);
    }
    return pm;
}

QIcon iconFromSizes(bool tile, bool continuousPaper)
{
    QIcon icon;
    // Qt picks among these sizes, so the title bar and tray get a drawn picture near their own
    // size instead of a scaled one.
    for (int size : { 16, 22, 24, 32, 48, 64 })
        icon.addPixmap(printerPixmap(size, tile, continuousPaper));
    return icon;
}

// The tray's printer in a state: greyed while stopped, with a green spot while running and a
// red spot with an exclamation mark while a file fails.
QPixmap trayPixmap(int size, Pictures::TrayState state)
{
    // Every tray state starts from the untiled printer with continuous paper.
    QPixmap pm = printerPixmap(size, false, true);
    if (state == Pictures::TrayState::Stopped) {
        // In ARGB32 each scanline is an array of QRgb, which the loop rewrites in place. Each
        // pixel becomes its own grey value at three quarters of its alpha: 255 becomes 191.
        QImage grey = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                const int g = qGray(line[x]);
                line[x] = qRgba(g, g, g, qAlpha(line[x]) * 3 / 4);
            }
        }
        return QPixmap::fromImage(grey);
    }
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool failing = state == Pictures::TrayState::Failing;
    // The spot is 42% of the size while running and 56% while failing, to leave room for the mark;
    // at 32 px that is 13.44 or 17.92 px. It sits in the bottom-right corner.
    const qreal d = size * (failing ? 0.56 : 0.42);
    const QRectF spot(size - d, size - d, d, d);
    p.setPen(QPen(Qt::white, qMax<qreal>(1.0, size / 16.0)));
    p.setBrush(failing ? QColor(0xd0, 0x2f, 0x2f) : QColor(0x2e, 0xb8, 0x3a));
    // Inset by half a pixel so a 1 px outline, as at 16 px, stays within the pixmap.
    p.drawEllipse(spot.adjusted(0.5, 0.5, -0.5, -0.5));
    if (failing) {
        QFont f;
        f.setBold(true);
        // The mark's pixel size is 80% of the spot, at least 6. At 16 px, d is 8.96 and the font
        // is 7 px.
        f.setPixelSize(qMax(6, static_cast<int>(d * 0.8)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(spot, Qt::AlignCenter, QStringLiteral("!"));
    }
    return pm;
}

// Callers draw on a 16-unit grid, and scale maps it onto 16 and 32 px.
QIcon glyph(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (int size : { 16, 32 }) {
        QPixmap pm = transparentPixmap(size, size);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        draw(p);
        // Painting must end before the pixmap is copied into the icon, as the painter is still
        // active on it until then.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

namespace Pictures {

QIcon windowIcon()
{
    // Tiled, with plain paper.
    return iconFromSizes(true, false);
}
QPixmap windowPicture(int size)
{
    return printerPixmap(size, true, false);
}
QIcon trayIcon()
{
    // Untiled, with continuous paper; trayIcon(TrayState) draws the same printer.
    return iconFromSizes(false, true);
}
QIcon trayIcon(TrayState state)
{
    QIcon icon;
    for (int size : { 16, 22, 24, 32, 48, 64 })
        icon.addPixmap(trayPixmap(size, state));
    return icon;
}

QPixmap banner()
{
    // A fixed 60 x 240 pixmap; every coordinate below is in its pixels.
    const int w = 60, h = 240;
    QPixmap pm = transparentPixmap(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0x17, 0x4f, 0x8c));
    bg.setColorAt(1, QColor(0x3d, 0x8b, 0xd9));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(0, 0, w, h), 6, 6);

    // A strip of continuous-form paper falling from the top into the printer, with the
    // green-bar bands and the tractor holes of fanfold listing paper.
    const QRectF strip(12, 0, 36, 178);
    p.setBrush(Paper);
    p.drawRect(strip);
    p.setBrush(QColor(0xd8, 0xee, 0xd8));
    // Green bands are 12 px high, every 24 px from y 8, inset 6 px from each side of the strip.
    // The last one starts at 152.
    for (int y = 8; y < 170; y += 24)
        p.drawRect(QRectF(strip.left() + 6, y, strip.width() - 12, 12));
    p.setPen(QPen(QColor(0xb8, 0xc4, 0xd0), 1, Qt::DashLine));
    // The perforations fall at y 60 and 120 only.
    for (int y = 60; y < 178; y += 60)
        p.drawLine(QPointF(strip.left(), y), QPointF(strip.right(), y)); // perforations
    p.setPen(Qt::NoPen);
    p.setBrush(PaperLine);
    // Holes every 8 px from y 4 to 172, one on each edge of the strip.
    for (int y = 4; y < 176; y += 8) {
        p.drawEllipse(QRectF(strip.left() + 1.5, y, 3, 3));
        p.drawEllipse(QRectF(strip.right() - 4.5, y, 3, 3));
    }
    // Lines of text on the paper.
    p.setPen(QPen(Ink, 1));
    for (int y = 12; y < 170; y += 6)
        p.drawLine(QPointF(strip.left() + 9, y), QPointF(strip.left() + 9 + ((y * 7) % 17) + 6, y));

    // Drawn after the strip, so the printer lies over the strip's end at y 178 and the paper seems
    // to run into it.
    drawPrinter(p, QRectF(2, 172, 56, 56), false);
    return pm;
}

QPixmap lamp(Lamp kind)
{
    QColor colour;
    switch (kind) {
    case Lamp::Started:
        colour = QColor(0x2e, 0xb8, 0x3a);
        break;
    case Lamp::Stopped:
        colour = QColor(0xd0, 0x2f, 0x2f);
        break;
    case Lamp::Active:
        colour = QColor(0xff, 0xb3, 0x00);
        break;
    case Lamp::Inactive:
        colour = QColor(0x9a, 0x9a, 0x9a);
        break;
    }
    QPixmap pm = transparentPixmap(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre at (6, 6) sits up and left of the lamp's centre at (8, 8), which gives
    // a highlight. It shades from a lighter to a darker tone of the kind's colour.
    QRadialGradient g(QPointF(6, 6), 8);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(120));
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return pm;
}

QIcon refreshGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QPen(QColor(0x1f, 0x7a, 0x2e), 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt measures these angles in sixteenths of a degree. The arc starts at 60 degrees and
        // runs 270 counter-clockwise, leaving a gap at the upper right.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 270 * 16);
        QPainterPath head;
        // The triangle sits where the arc begins, near (10.5, 3.7) on the circle of radius 5 round
        // (8, 8).
        head.moveTo(9.5, 0.5);
        head.lineTo(14, 3.5);
        head.lineTo(9, 6.5);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x7a, 0x2e));
        p.drawPath(head);
    });
}

QIcon hideToTrayGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The diagonal and the two short strokes meeting at (11, 11) form an arrow pointing
        // down-right, at the line across the bottom.
        p.drawLine(QPointF(4, 4), QPointF(11, 11));
        p.drawLine(QPointF(11, 6.5), QPointF(11, 11));
        p.drawLine(QPointF(6.5, 11), QPointF(11, 11));
        p.drawLine(QPointF(2, 14), QPointF(14, 14));
    });
}

QIcon helpGlyph()
{
    return glyph([](QPainter& p) {
        QFont f;
        f.setBold(true);
        // 13 units on the 16 grid, so 26 px in the 32 px picture.
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(Ink);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QIcon closeGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QPen(Ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

} // namespace Pictures

} // namespace quillmar::ui
