#pragma once

#include "output/PageLayout.h"
#include "output/PositionedPage.h"

#include <QString>

#include <map>
#include <memory>
#include <tuple>

class QImage;

namespace quillmar::output {

// Turns pages that a printer language placed mark by mark into laid-out pages: each text
// run in a TrueType face at its very place (fixed-pitch runs scaled to their pitch, so
// that every character keeps its column), areas as filled rectangles, raster pictures as
// one-bit images. A character the face lacks comes from a fallback face.
class PositionedLayout
{
public:
    // fixedFamily serves fixed-pitch text (the slot's font).
    PositionedLayout(FontCollection& fonts, QString fixedFamily);
    ~PositionedLayout();

    // The advance of a character in a proportional font, in points: what the printer
    // language moves its cursor by.
    double advance(const PositionedFont& font, char32_t character);
    // Lays the page out into `out` (its storage is reused).
    void layOut(const PositionedPage& page, LaidOutPage& out);

private:
    const FontFace& faceOf(const PositionedFont& font);
    void addText(const PositionedText& text, LaidOutPage& out);
    std::shared_ptr<const QImage> imageOf(const PositionedRaster& raster);

    FontCollection& m_fonts;
    QString m_fixedFamily;
    // Pictures that come back page after page (a logo) are one image, written once.
    struct KnownImage
    {
        std::string bits;
        std::shared_ptr<const QImage> image;
    };
    using Key = std::tuple<int, int, std::size_t>; // columns, rows and the hash of the bits
    std::map<Key, KnownImage> m_images;
    std::size_t m_keptBytes = 0; // of the pictures' bits in m_images
};

} // namespace quillmar::output
