#pragma once

#include "output/FontFace.h"
#include "output/PositionedPage.h"
#include "output/RtfDocument.h"
#include "platform/PrintSpooler.h"

#include <QString>

class QImage;

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillmar::output {

// Lays RTF documents out on printed pages. Every document starts on a new page; text that
// does not fit continues on the next. Lengths are points, measured from the page's top
// left corner.

struct PageGeometry
{
    double width = 595.276; // A4
    double height = 841.89;
    platform::PageMargins margins; // the area outside them is not printed on
    // The page length in lines of a sixth of an inch: exact line spacings are scaled so
    // that this many lines fill the printable height. 0 keeps them as they are.
    double formLines = 0;
    // The job's own page length in points from the top of the printable area: lines keep
    // their spacing and a page ends there. A length beyond the printable height is scaled
    // down to it, so that a page of the job stays one sheet. 0 for none.
    double pageLength = 0;
};

// A run of glyphs in one face, size and colour, drawn from its baseline start point. Its
// glyphs are `count` glyphs of the page from `first` on.
struct PlacedText
{
    double x = 0;
    double y = 0;
    const FontFace* face = nullptr;
    double size = 0;
    std::uint32_t color = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    double scaleX = 1; // glyphs drawn this much wider (condensed below 1)
    bool invisible = false; // searchable text whose picture is drawn otherwise (box drawing)
    bool syntheticBold = false; // the face lacks the weight: outlines are drawn thicker
    bool syntheticItalic = false; // the face lacks the slant: glyphs are sheared
    double angle = 0; // degrees counterclockwise: the run is written in that direction
};

// A filled bar: underline or strike-through, or an area a printer language filled. y is its
// top edge.
struct PlacedRule
{
    double x = 0;
    double y = 0;
    double width = 0;
    double thickness = 0;
    std::uint32_t color = 0;
    // 0 solid; 1 to 6 one of PCL's cross-hatch patterns in black: horizontal, vertical,
    // rising and falling diagonal lines, square and diagonal grid.
    std::uint8_t hatch = 0;
};

// A picture drawn into a rectangle whose top-left corner is x, y. A one-bit picture whose
// colour 0 is transparent draws only its pixels of colour 1 (printer raster graphics).
struct PlacedImage
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::shared_ptr<const QImage> image;
};

struct LaidOutPage
{
    double width = 0;
    double height = 0;
    std::vector<PlacedRule> fills; // drawn first, beneath the text
    std::vector<PositionedPath> paths; // over the fills, beneath the text
    std::vector<PlacedText> texts;
    std::vector<PlacedRule> rules;
    std::vector<PlacedImage> images;
    std::vector<std::uint16_t> glyphs; // of all texts, in order
    std::u32string characters; // the character of each glyph
};

class PageLayout
{
public:
    using PageSink = std::function<void(const LaidOutPage&)>;

    // defaultFamily serves runs whose document names no font. Each finished page goes to
    // the sink at once, so pages never pile up.
    PageLayout(const PageGeometry& geometry, FontCollection& fonts, QString defaultFamily, PageSink sink);
    ~PageLayout();
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    // Lays a document out from the top of a new page, or (continuing) on from where the
    // last one ended.
    void addDocument(const RtfDocument& document, bool continuing = false);
    // Hands over the last page; without any document, one empty page.
    void finish();

private:
    struct Style;
    struct Item;
    struct Line;

    const Style& styleOf(const RtfCharFormat& format);
    const Style* fallbackOf(const Style& style, char32_t character);
    const Style& boxStyleOf(const Style& style);
    std::uint32_t indexOf(const Style& style);
    void addParagraph(const RtfParagraph& paragraph, int defaultTab);
    void placeLine(const Line& line, const RtfParagraphFormat& format, const Style& markStyle);
    void newPage();

    PageGeometry m_geometry;
    FontCollection& m_fonts;
    QString m_defaultFamily;
    PageSink m_sink;
    LaidOutPage m_page; // storage is reused from page to page
    bool m_hasPage = false;
    bool m_pageEmpty = true;
    double m_y = 0;
    double m_lineScale = 1; // of exact line spacings
    double m_bottom = 0; // where the printable part of a page ends
    // Set while the document has only blank lines left: they end it where the page ends,
    // rather than start a page of their own.
    bool m_blankTail = false;
    bool m_documentDone = false;
    int m_pagesDone = 0;
    // Kept between paragraphs so that their storage is reused.
    std::vector<Item> m_items;
    std::vector<const Style*> m_styles; // by run of the paragraph
    struct FormatOrder
    {
        bool operator()(const RtfCharFormat& a, const RtfCharFormat& b) const;
    };
    std::map<RtfCharFormat, std::unique_ptr<Style>, FormatOrder> m_knownStyles;
    std::vector<std::unique_ptr<Style>> m_derivedStyles; // fallback faces, box drawing
};

} // namespace quillmar::output
