#pragma once

#include "output/PageLayout.h"
#include "reportjobs/PagePlan.h"
#include "reportjobs/ReportLayout.h"
#include "reportjobs/ReportPainter.h"
#include "reportjobs/ReportValues.h"

#include <QImage>
#include <QSizeF>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quillmar::reportjobs {

// Lays the planned pages of a report out as glyphs, bars and pictures in points from the
// paper's top-left corner: what the PDF writer writes and what a painter paints, so that
// every output shows the same page. Texts are placed as Qt places them in a rectangle:
// aligned within it, on one line or wrapped at blanks, not cut off.
class ReportPageLayout
{
public:
    ReportPageLayout(const ReportLayout& layout, output::FontCollection& fonts);

    // The page; its storage is used again by the next call.
    const output::LaidOutPage& layOut(
        const PlannedPage& page, const ReportValues& values, const PageContext& context);

    // The paper as printed, in points.
    QSizeF paperSize() const { return m_paper; }

    // One character of a text: its glyph, in which face, and how far it moves on.
    struct Shaped
    {
        char32_t character;
        std::uint16_t glyph;
        const output::FontFace* face;
        double advance;
    };

private:
    void addItem(const LayoutItem& item, const QString& text, const QRectF& rect);
    void addText(const LayoutItem& item, const QString& text, const QRectF& rect);
    void addRule(double x, double y, double width, double thickness);
    std::shared_ptr<const QImage> image(const QString& name);

    const ReportLayout& m_layout;
    output::FontCollection& m_fonts;
    QSizeF m_paper;
    output::LaidOutPage m_page;
    std::map<QString, std::shared_ptr<const QImage>> m_images; // by file name; null when unreadable
    std::unordered_map<const LayoutItem*, const output::FontFace*> m_faces; // of the layout's texts
    std::vector<Shaped> m_shaped; // of the text being placed, kept for its storage
};

} // namespace quillmar::reportjobs
