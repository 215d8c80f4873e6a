/*
 * Turns one planned page into a page laid out in points. Each item of each placed band is placed
 * at the left margin plus the band's top plus the item's own offset. Lines and boxes become filled
 * rules, and images are scaled into their item. Everything else becomes text: it is shaped
 * character by character, with a fallback face for missing glyphs, then broken into lines,
 * aligned, and grouped into runs of one face. The page, the shaping buffer, the faces per item and
 * the images by name are kept between calls.
 */
#include "reportjobs/ReportPageLayout.h"

#include "core/GuardedRead.h"
#include "reportjobs/ReportPdf.h"

#include <QDir>

namespace quillmar::reportjobs {

namespace {

// 25.4 mm make 72 points, so 10 mm is about 28.35 pt.
constexpr double PointsPerMm = 72.0 / 25.4;

bool IsBlank(char32_t c)
{
    // Only the space counts as a blank: addText turns tabs into spaces before breaking, and line
    // feeds are handled apart.
    return c == U' ';
}

// Lines of a text as [begin, end) ranges of its characters: at line feeds, and (wrap)
// before the word that would run past `width`. A word longer than the width keeps a line
// of its own. Blanks at a wrapped line's end do not count.
std::vector<std::pair<std::size_t, std::size_t>> BreakLines(
    const std::vector<ReportPageLayout::Shaped>& text, bool wrap, double width)
{
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    std::size_t lastBreak = 0; // where the line may end: after a run of blanks
    double lineWidth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i].character == U'\n') {
            lines.emplace_back(start, i);
            start = lastBreak = i + 1;
            lineWidth = 0;
            continue;
        }
        if (IsBlank(text[i].character)) {
            lineWidth += text[i].advance;
            if (i + 1 < text.size() && !IsBlank(text[i + 1].character))
                lastBreak = i + 1;
            continue;
        }
        // Worked example with advances of 5 and width 18 for "ab cd": after "ab " the width is 15
        // and lastBreak is 3. At "c", 20 exceeds 18, so the line [0,3) ends and "cd" starts the
        // next. The check only runs at non-blanks, so blanks never force a break.
        if (wrap && lineWidth + text[i].advance > width && lastBreak > start) {
            lines.emplace_back(start, lastBreak);
            start = lastBreak;
            lineWidth = 0;
            // The part of the current word already seen moves to the new line, so its width is
            // counted again.
            for (std::size_t k = start; k < i; ++k)
                lineWidth += text[k].advance;
        }
        lineWidth += text[i].advance;
    }
    // The last line is always added: empty text gives one empty line, and a text ending in a line
    // feed ends with an empty line that still takes a line's height.
    lines.emplace_back(start, text.size());
    return lines;
}

} // namespace

ReportPageLayout::ReportPageLayout(const ReportLayout& layout, output::FontCollection& fonts)
    : m_layout(layout)
    , m_fonts(fonts)
    , m_paper(PageLayoutOf(layout.page).fullRect(QPageLayout::Point).size())
{ }

const output::LaidOutPage& ReportPageLayout::layOut(
    const PlannedPage& page, const ReportValues& values, const PageContext& context)
{
    // The same page is refilled on every call, so the returned reference holds only until the next
    // layOut.
    m_page.width = m_paper.width();
    m_page.height = m_paper.height();
    m_page.texts.clear();
    m_page.rules.clear();
    m_page.images.clear();
    m_page.glyphs.clear();
    m_page.characters.clear();
    const double left = m_layout.page.margins.left();
    for (const PlacedBand& placed : page.bands) {
        for (const LayoutItem& item : m_layout.band(placed.kind).items) {
            // A 6.35 mm margin, a band top of 19.05 mm and an item at (10, 2) mm give (16.35,
            // 21.05) mm, which is about (46.35, 59.67) pt.
            const QRectF rect((QPointF(left, placed.top) + item.rect.topLeft()) * PointsPerMm,
                item.rect.size() * PointsPerMm);
            addItem(item, ItemText(item, values, placed.record, context), rect);
        }
    }
    return m_page;
}

void ReportPageLayout::addItem(const LayoutItem& item, const QString& text, const QRectF& rect)
{
    switch (item.kind) {
    case ItemKind::Line: {
        const double pen = item.penWidth * PointsPerMm;
        // A line at least as wide as it is tall is horizontal; either way it is centred across the
        // item's middle.
        if (rect.width() >= rect.height())
            addRule(rect.left(), rect.center().y() - pen / 2, rect.width(), pen);
        else
            addRule(rect.center().x() - pen / 2, rect.top(), pen, rect.height());
        break;
    }
    case ItemKind::Box: {
        // The outline's outer edge on the item's edge, as a pen drawn half a width inside.
        const double pen = std::min({ item.penWidth * PointsPerMm, rect.width() / 2, rect.height() / 2 });
        addRule(rect.left(), rect.top(), rect.width(), pen);
        addRule(rect.left(), rect.bottom() - pen, rect.width(), pen);
        addRule(rect.left(), rect.top() + pen, pen, rect.height() - 2 * pen);
        addRule(rect.right() - pen, rect.top() + pen, pen, rect.height() - 2 * pen);
        break;
    }
    case ItemKind::Image: {
        const std::shared_ptr<const QImage> picture = item.image.isEmpty() ? nullptr : image(item.image);
        if (!picture || rect.isEmpty())
            break;
        // Scaled to fit, keeping its proportions, centred in the item.
        const QSizeF size = QSizeF(picture->size()).scaled(rect.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(rect.center());
        m_page.images.push_back({ target.x(), target.y(), target.width(), target.height(), picture });
        break;
    }
    default:
        addText(item, text, rect);
        break;
    }
}

void ReportPageLayout::addRule(double x, double y, double width, double thickness)
{
    // Rules of zero or negative size are left out.
    if (width > 0 && thickness > 0)
        m_page.rules.push_back({ x, y, width, thickness, 0 });
}

void ReportPageLayout::addText(const LayoutItem& item, const QString& text, const QRectF& rect)
{
    if (text.isEmpty())
        return;
    const ItemFont& font = item.font;
    // The face is looked up once per item, keyed by the item's address in the layout.
    const output::FontFace*& itemFace = m_faces[&item];
    if (!itemFace)
        itemFace = &m_fonts.face(font.family, font.bold, font.italic);
    const output::FontFace& face = *itemFace;
    const double size = font.size;
    std::vector<Shaped>& shaped = m_shaped;
    shaped.clear();
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t c = text.at(at).unicode();
        // A surrogate pair becomes one character; a lone surrogate passes on as it is.
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(at).unicode(), text.at(at + 1).unicode());
            ++at;
        }
        if (c == U'\r')
            continue;
        // Without word wrap, line feeds become spaces, so the text stays on one line.
        if (c == U'\t' || (c == U'\n' && !item.wordWrap))
            c = U' ';
        const output::FontFace* used = &face;
        std::uint16_t glyph = c == U'\n' ? 0 : face.glyph(c);
        // A glyph of 0 means the face lacks the character. If no fallback face is found, the 0
        // glyph of the item's face stays.
        if (glyph == 0 && c != U'\n') {
            if (const output::FontFace* fallback = m_fonts.fallbackFace(font.bold, font.italic, c)) {
                used = fallback;
                glyph = fallback->glyph(c);
            }
        }
        // Advances scale with the point size; a line feed takes no width.
        shaped.push_back({ c, glyph, used, c == U'\n' ? 0 : used->advance(glyph) * size });
    }

    const auto lines = BreakLines(shaped, item.wordWrap, rect.width());
    const double ascent = face.ascent() * size;
    // The line height comes from the item's own face, also for lines set in a fallback face. Two
    // lines of 11.5 pt in a 30 pt item give 23 pt, and Middle moves them down 3.5 pt; taller text
    // runs over both edges.
    const double lineHeight = (face.ascent() + face.descent()) * size;
    const double height = lineHeight * static_cast<double>(lines.size());
    double top = rect.top();
    if (item.valign == VerticalAlignment::Middle)
        top += (rect.height() - height) / 2;
    else if (item.valign == VerticalAlignment::Bottom)
        top += rect.height() - height;

    const output::TrueTypeMetrics& metrics = face.metrics();
    // Bold and italic are imitated when the item's face lacks them, judged by its metrics; the
    // flags apply to every run, fallback runs included.
    const bool syntheticBold = font.bold && metrics.weightClass < 600;
    const bool syntheticItalic = font.italic && !metrics.italic && metrics.italicAngle == 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        auto [begin, end] = lines[n];
        // Blanks at a line's end are dropped before measuring, so they do not shift centred or
        // right-aligned text.
        while (end > begin && IsBlank(shaped[end - 1].character))
            --end;
        double width = 0;
        for (std::size_t i = begin; i < end; ++i)
            width += shaped[i].advance;
        double x = rect.left();
        if (item.align == HorizontalAlignment::Center)
            x += (rect.width() - width) / 2;
        else if (item.align == HorizontalAlignment::Right)
            x += rect.width() - width;
        const double baseline = top + static_cast<double>(n) * lineHeight + ascent;
        if (font.underline && width > 0) {
            // The underline is at least 0.5 pt thick and is centred on the font's underline
            // position, scaled to the size.
            const double thickness = std::max(0.5, metrics.underlineThickness * face.scale() * size);
            addRule(x, baseline - metrics.underlinePosition * face.scale() * size - thickness / 2, width,
                thickness);
        }
        // One run for each stretch in one face.
        for (std::size_t i = begin; i < end;) {
            output::PlacedText placed;
            placed.x = x;
            placed.y = baseline;
            placed.face = shaped[i].face;
            placed.size = size;
            placed.first = m_page.glyphs.size();
            placed.syntheticBold = syntheticBold;
            placed.syntheticItalic = syntheticItalic;
            // Glyphs and characters grow side by side, so a run's first and count index both; x
            // carries on, so the next run starts where this one ends.
            for (; i < end && shaped[i].face == placed.face; ++i) {
                m_page.glyphs.push_back(shaped[i].glyph);
                m_page.characters.push_back(shaped[i].character);
                x += shaped[i].advance;
            }
            placed.count = m_page.glyphs.size() - placed.first;
            m_page.texts.push_back(placed);
        }
    }
}

std::shared_ptr<const QImage> ReportPageLayout::image(const QString& name)
{
    auto known = m_images.find(name);
    if (known == m_images.end()) {
        // Read as any file a job names: no link, no device, within the size limit, and only
        // as far as the job's owner could read it himself.
        const std::optional<QByteArray> bytes
            = core::ReadGuarded(QDir(m_layout.folder).absoluteFilePath(name), core::ImageSizeLimit);
        // A file that cannot be read or decoded is stored as null, so it is not read again and its
        // items print no image.
        auto loaded = std::make_shared<const QImage>(bytes ? QImage::fromData(*bytes) : QImage());
        known = m_images.emplace(name, loaded->isNull() ? nullptr : loaded).first;
    }
    return known->second;
}

} // namespace quillmar::reportjobs
