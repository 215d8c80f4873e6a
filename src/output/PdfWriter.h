#pragma once

#include "output/Deflater.h"
#include "output/PageLayout.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::output {

// Writes laid-out pages as a PDF document, page by page, into a byte sink: compressed
// content, TrueType fonts embedded as subsets with a Unicode map so that text can be
// searched and copied. Nothing is ever written back: the sink receives the document
// once, front to back, and may be a file or a print job. A job called off (JobCancel) ends
// at the next page.
class PdfWriter
{
public:
    using Sink = std::function<void(const char* data, std::size_t size)>;

    // title goes into the document information (for example the spool file's name).
    PdfWriter(Sink sink, const std::u16string& title);

    // The page's fonts must live until finish().
    void addPage(const LaidOutPage& page);
    // Writes the fonts, the page tree and the cross-reference table, and hands over the
    // rest of the document.
    void finish();

    int pageCount() const { return static_cast<int>(m_pages.size()); }

private:
    struct FontUse
    {
        int id = 0; // the font dictionary
        std::string resource;
        std::vector<char32_t> characters; // by glyph: the first character shown with it
        std::vector<std::uint8_t> used; // by glyph: 1 when shown (bytes: tested for every glyph)
    };

    int newObject();
    void beginObject(int id);
    void write(std::string_view bytes);
    void writeStream(int id, std::string_view data, std::string_view extraKeys = {});
    void writeFont(const FontFace& face, const FontUse& use);
    void flush();
    FontUse& fontUse(const FontFace* face);
    const std::string& imageResource(const std::shared_ptr<const QImage>& image);
    const std::string& hatchResource(int hatch);
    void appendFills(
        std::string& content, const std::vector<PlacedRule>& fills, double pageHeight, std::uint32_t& color);

    Sink m_sink;
    Deflater m_deflater;
    std::string m_packed; // the last stream compressed; its storage serves the next
    std::string m_buffer;
    std::size_t m_offset = 0;
    std::vector<std::size_t> m_objectOffsets; // by object id; index 0 unused
    std::vector<int> m_pages;
    std::map<const FontFace*, FontUse> m_fonts;
    struct ImageUse
    {
        // The image written for this address while it lives: once it is gone, the address
        // may name another one. The writer keeps no pixels, so that a job of many pictures
        // takes the memory of the pictures of one page.
        std::weak_ptr<const QImage> image;
        int id = 0;
        std::string resource;
        bool mask = false; // draws only its set pixels, in black
    };
    std::map<const QImage*, ImageUse> m_images; // each written once, however often drawn
    std::vector<std::pair<std::string, int>> m_imageObjects; // every image written: resource, object
    std::map<int, std::pair<int, std::string>> m_hatches; // pattern objects by hatch
    std::u16string m_title;
};

} // namespace quillmar::output
