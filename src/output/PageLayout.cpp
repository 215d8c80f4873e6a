/*
 * Lays out parsed RTF documents on pages of one size and hands each finished page to the sink.
 * Each paragraph becomes items, one per decoded character, tied to styles that styleOf builds once
 * per character format and that fallbackOf and boxStyleOf derive when first needed; the layout
 * owns all of them. addParagraph breaks the items into lines at blanks where they pass the right
 * indent, and placeLine gives each line its height, starts a new page when it does not fit, aligns
 * it and appends its text runs and underline or strike bars to the page. finish must follow the
 * last document, since only it hands over the final page.
 */
#include "output/PageLayout.h"

#include "output/BoxDrawing.h"
#include "output/Utf8.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quillmar::output {

namespace {

// RTF gives distances in twips, twenty to a point.
constexpr double PointsPerTwip = 1.0 / 20;
// Sizes outside this range cannot be printed sensibly; they are held at its ends.
constexpr double MinFontSize = 1;
constexpr double MaxFontSize = 1000;
constexpr double ScriptScale = 2.0 / 3;

} // namespace

// A character format resolved to a face and to measures in points, built once per distinct format
// by styleOf.
struct PageLayout::Style
{
    const FontFace* face = nullptr;
    double size = 0;
    double scaleX = 1;
    double rise = 0; // baseline shift upwards (superscript) or downwards (negative, subscript)
    double ascent = 0;
    double descent = 0;
    std::uint32_t color = 0;
    bool underline = false;
    bool strike = false;
    // Underline and strike-through bars: top edge below the baseline, and thickness.
    double underlineTop = 0;
    double underlineThickness = 0;
    double strikeTop = 0;
    double strikeThickness = 0;
    bool invisible = false;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    // Derived styles, made when first needed: other faces for characters this face lacks,
    // and the invisible text of box drawing.
    bool bold = false;
    bool italic = false;
    // Mutable so fallbackOf and boxStyleOf can fill these caches through a const style; the styles
    // they point to live in m_derivedStyles.
    mutable std::map<const FontFace*, const Style*> fallbacks;
    mutable const Style* box = nullptr;
};

// One decoded character of the paragraph being laid out; style is an index into m_styles, which is
// rebuilt for each paragraph.
struct PageLayout::Item
{
    enum Kind : std::uint8_t { Glyph, Space, Tab, LineBreak, PageBreak };
    Kind kind = Glyph;
    std::uint16_t glyph = 0;
    std::uint32_t style = 0;
    char32_t character = 0;
    bool box = false; // drawn by lines and blocks
    double width = 0; // the advance; for a tab, set while the line is broken
};

// Items [begin, end) placed as one line; justify is set only for lines that end by wrapping, and
// first picks the first-line indent.
struct PageLayout::Line
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool justify = false;
    bool first = false;
};

PageLayout::PageLayout(
    const PageGeometry& geometry, FontCollection& fonts, QString defaultFamily, PageSink sink)
    : m_geometry(geometry)
    , m_fonts(fonts)
    , m_defaultFamily(std::move(defaultFamily))
    , m_sink(std::move(sink))
{
    const double printable = geometry.height - geometry.margins.top - geometry.margins.bottom;
    m_bottom = geometry.height - geometry.margins.bottom;
    // With a page length, exact line spacing shrinks so that length fits the printable height, and
    // the page ends after it: 720 printable points and a pageLength of 792 give a scale of about
    // 0.91, while a pageLength of 600 keeps the scale at 1 and puts the bottom 600 points below
    // the top margin.
    if (geometry.pageLength > 0 && printable > 0) {
        m_lineScale = std::min(1.0, printable / geometry.pageLength);
        m_bottom = std::min(m_bottom, geometry.margins.top + geometry.pageLength * m_lineScale);
    } else if (geometry.formLines > 0 && printable > 0) {
        // A form counted in lines takes 12 points a line: 66 lines on 720 printable points give
        // 720 / 792.
        m_lineScale = printable / (geometry.formLines * 12);
    }
}

PageLayout::~PageLayout() = default;

// Orders formats for the style cache; a field that changes the style but is left out here would
// make two formats share one style.
bool PageLayout::FormatOrder::operator()(const RtfCharFormat& a, const RtfCharFormat& b) const
{
    return std::tie(
               a.font, a.halfPoints, a.bold, a.italic, a.underline, a.strike, a.script, a.color, a.scaleX)
        < std::tie(
            b.font, b.halfPoints, b.bold, b.italic, b.underline, b.strike, b.script, b.color, b.scaleX);
}

// Hands the page being built, if any, to the sink and starts an empty one at the top margin; only
// this and finish pass pages on.
void PageLayout::newPage()
{
    if (m_hasPage) {
        m_sink(m_page);
        ++m_pagesDone;
    }
    m_hasPage = true;
    m_page.width = m_geometry.width;
    m_page.height = m_geometry.height;
    m_page.texts.clear();
    m_page.rules.clear();
    m_page.glyphs.clear();
    m_page.characters.clear();
    m_pageEmpty = true;
    m_y = m_geometry.margins.top;
}

namespace {

// A paragraph has content when any run holds something other than blanks and tabs.
bool HasContent(const RtfParagraph& paragraph)
{
    return std::any_of(paragraph.runs.begin(), paragraph.runs.end(),
        [](const RtfRun& run) { return run.text.find_first_not_of(" \t") != std::string::npos; });
}

} // namespace

void PageLayout::addDocument(const RtfDocument& document, bool continuing)
{
    if (!continuing || !m_hasPage)
        newPage();
    const auto& paragraphs = document.paragraphs;
    const auto lastContent = std::find_if(paragraphs.rbegin(), paragraphs.rend(), HasContent);
    // One past the last paragraph with content: of five paragraphs with content last at index 2,
    // tail is 3; with no content at all it is 0 and every paragraph belongs to the tail.
    const std::size_t tail = static_cast<std::size_t>(paragraphs.rend() - lastContent);
    m_blankTail = false;
    m_documentDone = false;
    for (std::size_t i = 0; i < paragraphs.size() && !m_documentDone; ++i) {
        // A tail paragraph that no longer fits ends the document in placeLine instead of opening a
        // page for blank lines.
        m_blankTail = i >= tail;
        addParagraph(paragraphs[i], document.defaultTab);
    }
    m_blankTail = false;
}

void PageLayout::finish()
{
    // A job that produced no page still gives one blank page; a second call hands over nothing.
    if (!m_hasPage && m_pagesDone == 0)
        newPage();
    if (m_hasPage) {
        m_sink(m_page);
        ++m_pagesDone;
        m_hasPage = false;
    }
}

const PageLayout::Style& PageLayout::styleOf(const RtfCharFormat& format)
{
    // Documents use few formats, over and over.
    const auto known = m_knownStyles.find(format);
    if (known != m_knownStyles.end())
        return *known->second;
    // An empty font name takes the layout's default family.
    const QString family = format.font.empty() ? m_defaultFamily : QString::fromStdString(format.font);
    auto style = std::make_unique<Style>();
    style->face = &m_fonts.face(family, format.bold, format.italic);
    style->bold = format.bold;
    style->italic = format.italic;
    // Bold and italic show also where the family has no such face.
    style->syntheticBold = format.bold && style->face->metrics().weightClass < 600;
    style->syntheticItalic
        = format.italic && !style->face->metrics().italic && style->face->metrics().italicAngle == 0;
    // RTF sizes are half points: 24 gives 12 points, held within 1 to 1000.
    const double size = std::clamp(format.halfPoints / 2.0, MinFontSize, MaxFontSize);
    style->size = size;
    // A 12-point superscript is set at 8 points raised by 4; a subscript at 8 points lowered by 2.
    if (format.script != RtfScript::Normal) {
        style->size = size * ScriptScale;
        style->rise = format.script == RtfScript::Super ? size / 3 : -size / 6;
    }
    // The rise is part of the extent, so raised text makes the line taller above the baseline;
    // neither side goes below zero.
    style->ascent = std::max(0.0, style->face->ascent() * style->size + style->rise);
    style->descent = std::max(0.0, style->face->descent() * style->size - style->rise);
    style->color = format.color;
    // scaleX is a percentage: 100 gives 1.0, held between 1 and 600.
    style->scaleX = std::clamp(format.scaleX, 1, 600) / 100.0;
    style->underline = format.underline;
    style->strike = format.strike;
    const TrueTypeMetrics& metrics = style->face->metrics();
    // Font metrics become points through the face's scale times the size; positions are negated to
    // measure downwards from the baseline, and the underline bar is centred on its position.
    const double unit = style->face->scale() * style->size;
    style->underlineThickness = metrics.underlineThickness * unit;
    style->underlineTop = -metrics.underlinePosition * unit - style->underlineThickness / 2 - style->rise;
    style->strikeThickness = metrics.strikeoutSize * unit;
    style->strikeTop = -metrics.strikeoutPosition * unit - style->rise;
    return *m_knownStyles.emplace(format, std::move(style)).first->second;
}

// Each style derives at most one style per fallback face, cached in its own map; the copy drops
// that map and the box style so it starts caches of its own.
const PageLayout::Style* PageLayout::fallbackOf(const Style& style, char32_t character)
{
    const FontFace* face = m_fonts.fallbackFace(style.bold, style.italic, character);
    if (!face)
        return nullptr;
    const Style*& known = style.fallbacks[face];
    if (known)
        return known;
    auto derived = std::make_unique<Style>(style);
    derived->fallbacks.clear();
    derived->box = nullptr;
    derived->face = face;
    derived->syntheticBold = style.bold && face->metrics().weightClass < 600;
    derived->syntheticItalic = style.italic && !face->metrics().italic && face->metrics().italicAngle == 0;
    // In a fixed-pitch face, characters of another fixed-pitch face keep to its columns.
    const std::uint16_t zero = style.face->glyph('0');
    const std::uint16_t otherZero = face->glyph('0');
    if (style.face->metrics().fixedPitch && face->metrics().fixedPitch && zero != 0 && otherZero != 0)
        derived->scaleX = style.scaleX * style.face->advance(zero) / face->advance(otherZero);
    known = derived.get();
    m_derivedStyles.push_back(std::move(derived));
    return known;
}

// The box character is still placed as text, invisible and without bars, while placeLine draws it
// with rules through DrawBoxCharacter.
const PageLayout::Style& PageLayout::boxStyleOf(const Style& style)
{
    if (!style.box) {
        auto derived = std::make_unique<Style>(style);
        derived->fallbacks.clear();
        derived->invisible = true;
        derived->underline = derived->strike = false;
        style.box = derived.get();
        m_derivedStyles.push_back(std::move(derived));
    }
    return *style.box;
}

// Searches from the end, where a style just derived most likely sits; a style not yet listed is
// appended.
std::uint32_t PageLayout::indexOf(const Style& style)
{
    for (std::size_t i = m_styles.size(); i-- > 0;) {
        if (m_styles[i] == &style)
            return static_cast<std::uint32_t>(i);
    }
    m_styles.push_back(&style);
    return static_cast<std::uint32_t>(m_styles.size() - 1);
}

void PageLayout::addParagraph(const RtfParagraph& paragraph, int defaultTab)
{
    const RtfParagraphFormat& format = paragraph.format;
    std::vector<Item>& items = m_items;
    items.clear();
    // Item indexes refer to this list, so it is rebuilt with the items; each run adds its style
    // even when an earlier run has the same one.
    m_styles.clear();
    for (const RtfRun& run : paragraph.runs) {
        const Style& style = styleOf(run.format);
        m_styles.push_back(&style);
        const auto styleIndex = static_cast<std::uint32_t>(m_styles.size() - 1);
        for (std::size_t pos = 0; pos < run.text.size();) {
            Item item;
            item.style = styleIndex;
            // NextUtf8 moves pos past the character.
            item.character = NextUtf8(run.text, pos);
            switch (item.character) {
            case '\t':
                item.kind = Item::Tab;
                break;
            case '\n':
                item.kind = Item::LineBreak;
                break;
            case '\f':
                item.kind = Item::PageBreak;
                break;
            default: {
                // Decided on locals: testing the item's fields just stored stalls the loop,
                // which runs for every character of the job.
                const bool blank = item.character == ' ' || item.character == 0xA0;
                item.kind = blank ? Item::Space : Item::Glyph;
                const Style* used = &style;
                std::uint16_t glyph = style.face->glyph(item.character);
                // No character silently disappears: another face draws what this one lacks.
                if (glyph == 0 && !blank) {
                    if (const Style* fallback = fallbackOf(style, item.character)) {
                        used = fallback;
                        glyph = fallback->face->glyph(item.character);
                    }
                }
                item.glyph = glyph;
                // Measured in the face actually used, so a fallback's wider glyph widens the line.
                item.width = used->face->advance(glyph) * used->size * used->scaleX;
                if (IsDrawnBoxCharacter(item.character)) {
                    item.box = true;
                    // Derived after measuring, and from the fallback where one was taken, so the
                    // advance stays that of the visible face.
                    used = &boxStyleOf(*used);
                }
                // Only styles other than the run's own are looked up; the run's index is already
                // set.
                if (used != &style)
                    item.style = indexOf(*used);
            }
            }
            items.push_back(item);
        }
    }
    // The paragraph mark's format sets the height of an empty line.
    const Style& markStyle = styleOf(paragraph.mark);

    // Space before is dropped at the top of a page.
    if (!m_pageEmpty)
        m_y += format.spaceBefore * PointsPerTwip;
    const double textLeft = m_geometry.margins.left;
    const double left = std::max(0.0, textLeft + format.leftIndent * PointsPerTwip);
    const double firstLeft = std::max(0.0, left + format.firstIndent * PointsPerTwip);
    const double right = m_geometry.width - m_geometry.margins.right - format.rightIndent * PointsPerTwip;
    // At least one point, so a zero default tab still advances.
    const double tabStep = std::max(1.0, defaultTab * PointsPerTwip);

    // The tab at x reaches the next tab stop, counted from the left margin.
    auto tabWidth = [&](double x) {
        const double at = x - textLeft;
        // The first listed stop right of x wins; the tolerance makes a tab standing just at a stop
        // move on.
        for (int stop : format.tabStops) {
            if (stop * PointsPerTwip > at + 1e-6)
                return stop * PointsPerTwip - at;
        }
        // Otherwise the next multiple of the default step: with a step of 36, x at 50 from the
        // margin gives floor(1.39) + 1 = 2 steps and a tab of 72 - 50 = 22; at exactly 36 the tab
        // goes on to 72.
        return (std::floor(at / tabStep + 1e-9) + 1) * tabStep - at;
    };

    std::size_t begin = 0;
    bool first = true;
    do {
        double x = first ? firstLeft : left;
        std::size_t i = begin;
        std::size_t lastBreak = items.size();
        for (; i < items.size(); ++i) {
            Item& item = items[i];
            if (item.kind == Item::LineBreak || item.kind == Item::PageBreak)
                break;
            if (item.kind == Item::Tab)
                item.width = tabWidth(x);
            // Blanks may hang over the right edge; anything else starts the next line,
            // from the last blank on when there is one.
            if (item.kind != Item::Space && x + item.width > right + 1e-6 && i > begin) {
                if (lastBreak < items.size())
                    i = lastBreak + 1;
                break;
            }
            x += item.width;
            if (item.kind == Item::Space || item.kind == Item::Tab)
                lastBreak = i;
        }
        // A line ended by a line or page break; the break item itself belongs to no line.
        const bool forced = i < items.size() && items[i].kind != Item::Glyph && items[i].kind != Item::Space
            && items[i].kind != Item::Tab;
        Line line { begin, i, !forced && i < items.size(), first };
        placeLine(line, format, markStyle);
        // A blank tail ran off the page; the rest of the paragraph is dropped.
        if (m_documentDone)
            break;
        first = false;
        begin = i;
        if (forced) {
            ++begin;
            if (items[i].kind == Item::PageBreak) {
                newPage();
                // A page break as the last item leaves the new page to what follows, without an
                // empty line on it.
                if (begin == items.size())
                    break;
            }
        } else if (begin == items.size()) {
            break;
        }
    } while (true);
    // Space after is added even past the bottom; the next line's fit test catches it.
    m_y += format.spaceAfter * PointsPerTwip;
}

void PageLayout::placeLine(const Line& line, const RtfParagraphFormat& format, const Style& markStyle)
{
    const std::vector<Item>& items = m_items;
    double ascent = 0;
    double descent = 0;
    // Lines mostly hold long runs of one style: each is looked at once.
    std::uint32_t measured = static_cast<std::uint32_t>(-1);
    for (std::size_t i = line.begin; i < line.end; ++i) {
        if (items[i].style == measured)
            continue;
        measured = items[i].style;
        ascent = std::max(ascent, m_styles[measured]->ascent);
        descent = std::max(descent, m_styles[measured]->descent);
    }
    // An empty line takes its height from the break item that ended it, or from the paragraph mark
    // at the paragraph's end.
    if (line.begin == line.end) {
        const Style& style = line.begin < items.size() ? *m_styles[items[line.begin].style] : markStyle;
        ascent = style.ascent;
        descent = style.descent;
    }
    double height = ascent + descent;
    // Positive spacing is a minimum, the extra going above the text; negative is exact, scaled by
    // m_lineScale and split in proportion: -240 twips is 12 points, and with a scale of 0.9 a line
    // of ascent 9 and descent 3 becomes 10.8 high with ascent 8.1.
    if (format.lineSpacing > 0) {
        const double least = format.lineSpacing * PointsPerTwip;
        if (height < least) {
            ascent += least - height;
            height = least;
        }
    } else if (format.lineSpacing < 0) {
        const double exact = -format.lineSpacing * PointsPerTwip * m_lineScale;
        ascent = height > 0 ? exact * ascent / height : exact;
        height = exact;
    }
    // The first line on a page always stays, however tall, so that layout moves on.
    if (!m_pageEmpty && m_y + height > m_bottom + 1e-6) {
        // In a document's blank tail the overflow ends the document rather than starting a page.
        if (m_blankTail) {
            m_documentDone = true;
            return;
        }
        newPage();
    }
    const double lineTop = m_y;
    const double baseline = m_y + ascent;
    m_y += height;
    m_pageEmpty = false;

    // Blanks at the end of the line neither print nor count for alignment.
    std::size_t end = line.end;
    while (end > line.begin && items[end - 1].kind == Item::Space)
        --end;
    const double left = std::max(0.0,
        m_geometry.margins.left + format.leftIndent * PointsPerTwip
            + (line.first ? format.firstIndent * PointsPerTwip : 0));
    const double right = m_geometry.width - m_geometry.margins.right - format.rightIndent * PointsPerTwip;
    double width = 0;
    std::size_t spaces = 0;
    for (std::size_t i = line.begin; i < end; ++i) {
        width += items[i].width;
        spaces += items[i].kind == Item::Space ? 1 : 0;
    }
    // A line wider than its room starts at the left indent whatever the alignment.
    const double room = std::max(0.0, right - left - width);
    double x = left;
    double extra = 0;
    switch (format.alignment) {
    case RtfAlignment::Center:
        x += room / 2;
        break;
    case RtfAlignment::Right:
        x += room;
        break;
    case RtfAlignment::Justify:
        if (line.justify && spaces > 0)
            extra = room / static_cast<double>(spaces);
        break;
    case RtfAlignment::Left:
        break;
    }

    // Marks no open run or bar; runs and bars restart after a tab or a style change.
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::size_t run = None; // indexes into the page's texts and rules
    std::size_t underline = None;
    std::size_t strike = None;
    std::uint32_t runStyle = 0;
    std::vector<PlacedText>& texts = m_page.texts;
    std::vector<PlacedRule>& rules = m_page.rules;
    // Extends the bar that ends at x, or starts one.
    auto extend = [&](std::size_t& rule, double top, double thickness, std::uint32_t color, double to) {
        if (rule == None) {
            rule = rules.size();
            // The bar starts at the item's x, not yet advanced, at the baseline plus the bar's
            // offset.
            rules.push_back({ x, baseline + top, 0, thickness, color });
        }
        rules[rule].width = to - rules[rule].x;
    };
    for (std::size_t i = line.begin; i < end; ++i) {
        const Item& item = items[i];
        const Style& style = *m_styles[item.style];
        const double advance = item.width + (item.kind == Item::Space ? extra : 0);
        if (item.kind == Item::Tab) {
            // The gap of a tab carries no bar, and the next text starts a run at its stop.
            run = underline = strike = None;
            x += advance;
            continue;
        }
        // A run begins at each style change; its glyphs are count entries from first in the page's
        // glyph list.
        if (run == None || runStyle != item.style) {
            run = texts.size();
            texts.emplace_back();
            PlacedText& text = texts.back();
            text.x = x;
            // Y grows downwards, so subtracting the rise raises the text.
            text.y = baseline - style.rise;
            text.face = style.face;
            text.size = style.size;
            text.color = style.color;
            text.scaleX = style.scaleX;
            text.invisible = style.invisible;
            text.syntheticBold = style.syntheticBold;
            text.syntheticItalic = style.syntheticItalic;
            text.first = m_page.glyphs.size();
            runStyle = item.style;
            // New bars start where the old ones stopped, so underlining stays unbroken across
            // style changes.
            underline = strike = None;
        }
        if (item.box)
            DrawBoxCharacter(item.character, x, lineTop, advance, height, style.color, rules);
        ++texts[run].count;
        m_page.glyphs.push_back(item.glyph);
        m_page.characters.push_back(item.character);
        if (style.underline)
            extend(underline, style.underlineTop, style.underlineThickness, style.color, x + advance);
        if (style.strike)
            extend(strike, style.strikeTop, style.strikeThickness, style.color, x + advance);
        x += advance;
        // Justified blanks widen; the glyphs after them start a run of their own.
        if (extra > 0 && item.kind == Item::Space)
            run = None;
    }
}

} // namespace quillmar::output
