/*
 * Turns laid-out pages into a PDF byte stream that goes out front to back through the sink,
 * buffered in pieces of about a megabyte. Each addPage builds one content stream of fills, paths,
 * text, rules and images, then compresses and writes it with its page object. Images and hatch
 * patterns are written as objects when first drawn; for fonts, only the glyphs used are recorded.
 * finish then writes the font subsets, the shared resources, page tree, catalog and information,
 * and a cross-reference table built from the offsets beginObject records. Call addPage for each
 * page, then finish once.
 */
#include "output/PdfWriter.h"

#include "core/JobCancel.h"
#include "core/JobProgress.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace quillmar::output {

namespace {

// Objects whose numbers are fixed; the rest are numbered as they come.
constexpr int CatalogId = 1;
constexpr int PageTreeId = 2;
constexpr int ResourcesId = 3;
constexpr int InfoId = 4;

// Content streams are large and simple; the fastest level keeps the writer quick at a small
// cost in size (libdeflate's fastest still packs them tighter than zlib's level 3).
constexpr int CompressionLevel = 1;

// Writes at most three decimals and drops trailing zeros, so 1.500 gives "1.5" and 2.000 gives
// "2". Values under 0.0005 in size become 0, so that -0.0003 does not come out as "-0". A value
// too long for the buffer is written as "0".
void AppendNumber(std::string& out, double value)
{
    char buffer[32];
    if (std::fabs(value) < 0.0005)
        value = 0;
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (error != std::errc())
        end = buffer + std::snprintf(buffer, sizeof buffer, "0");
    // Trailing zeros and a bare decimal point say nothing.
    char* last = end;
    // Zeros are trimmed only after a decimal point, so the integer part of a number such as 100
    // keeps its zeros.
    if (std::string_view(buffer, static_cast<std::size_t>(end - buffer)).find('.')
        != std::string_view::npos) {
        while (last > buffer && last[-1] == '0')
            --last;
        if (last > buffer && last[-1] == '.')
            --last;
    }
    out.append(buffer, last);
}

void AppendInt(std::string& out, long long value)
{
    // Twenty-four characters hold any long long, sign included.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Always four upper-case digits of the low 16 bits, so 0x41 gives "0041"; any higher bits are
// dropped.
void AppendHex4(std::string& out, std::uint32_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(value >> shift) & 0xF];
}

// Splits 0xRRGGBB into three fractions of 255 before the operator, so 0x808080 with "rg" gives
// "0.502 0.502 0.502 rg".
void AppendColor(std::string& out, std::uint32_t rgb, std::string_view op)
{
    for (int shift = 16; shift >= 0; shift -= 8) {
        AppendNumber(out, ((rgb >> shift) & 0xFF) / 255.0);
        out += ' ';
    }
    out += op;
    out += '\n';
}

// A one-bit picture whose colour 0 is transparent.
bool IsMask(const QImage& image)
{
    const QList<QRgb> colors = image.colorTable();
    return image.format() == QImage::Format_Mono && colors.size() == 2 && qAlpha(colors[0]) == 0;
}

// Layout coordinates are measured from the top with y growing downwards, and PDF's from the
// bottom, so the lower edge is pageHeight - y - thickness. On a 792-point page, a rule at y 100
// that is 2 points thick starts at 690.
void AppendRectangle(std::string& out, const PlacedRule& rule, double pageHeight)
{
    AppendNumber(out, rule.x);
    out += ' ';
    AppendNumber(out, pageHeight - rule.y - rule.thickness);
    out += ' ';
    AppendNumber(out, rule.width);
    out += ' ';
    AppendNumber(out, rule.thickness);
    out += " re";
}

// A plotter's lines or filled areas, in their grey, within their clip.
void AppendPath(std::string& out, const PositionedPath& path, double pageHeight)
{
    // q and the closing Q bracket the clip, grey, width and dashes, so none of them carries over
    // to the next path.
    out += "q ";
    const auto& [clipX, clipY, clipWidth, clipHeight] = path.clip;
    // A clip is set only when its width is positive; its height travels in the rule's thickness.
    if (clipWidth > 0) {
        AppendRectangle(
            out, { .x = clipX, .y = clipY, .width = clipWidth, .thickness = clipHeight }, pageHeight);
        out += " W n ";
    }
    // level is a percentage of black, clamped to 0..100, so 25 gives the grey 0.75; g sets it for
    // filling and G for stroking.
    AppendNumber(out, 1 - std::clamp(path.level, 0, 100) / 100.0);
    if (path.fill) {
        out += " g\n";
    } else {
        // Pens are round.
        out += " G 1 J 1 j ";
        AppendNumber(out, path.width);
        out += " w";
        if (!path.dashes.empty()) {
            out += " [";
            for (const double length : path.dashes) {
                AppendNumber(out, length);
                out += ' ';
            }
            out += "] 0 d";
        }
        out += '\n';
    }
    // Each figure is its own subpath: its first point moves and the rest draw lines. When filling,
    // each non-empty figure is closed and the fill uses the even-odd rule (f*).
    for (const auto& figure : path.figures) {
        for (std::size_t i = 0; i < figure.size(); ++i) {
            AppendNumber(out, figure[i].x);
            out += ' ';
            AppendNumber(out, pageHeight - figure[i].y);
            out += i == 0 ? " m\n" : " l\n";
        }
        if (path.fill && !figure.empty())
            out += "h\n";
    }
    out += path.fill ? "f* Q\n" : "S Q\n";
}

// The side of a cross-hatch pattern's cell, in points, and its lines' width.
constexpr double HatchCell = 6;
constexpr double HatchLine = 0.6;

// The lines of one cell of a cross-hatch pattern (PDF's coordinates, y upwards).
std::string HatchCellContent(int hatch)
{
    const std::string c = std::to_string(static_cast<int>(HatchCell));
    const std::string half = std::to_string(HatchCell / 2);
    std::string lines = std::to_string(HatchLine) + " w 0 0 0 RG\n";
    if (hatch == 1 || hatch == 5)
        lines += "0 " + half + " m " + c + " " + half + " l S\n";
    if (hatch == 2 || hatch == 5)
        lines += half + " 0 m " + half + " " + c + " l S\n";
    // Diagonals run on across the cell's corners into the next cells, so that they join.
    if (hatch == 3 || hatch == 6)
        lines += "-1 -1 m " + std::to_string(HatchCell + 1) + " " + std::to_string(HatchCell + 1) + " l S\n";
    if (hatch == 4 || hatch == 6)
        lines += "-1 " + std::to_string(HatchCell + 1) + " m " + std::to_string(HatchCell + 1) + " -1 l S\n";
    return lines;
}

// A text as a PDF text string: UTF-16 with its byte order mark, in hexadecimal.
std::string TextString(const std::u16string& text)
{
    // Each UTF-16 unit becomes four hex digits, so "Hi" is written as <FEFF00480069>.
    std::string out = "<FEFF";
    for (char16_t c : text)
        AppendHex4(out, c);
    return out + ">";
}

// Six capital letters that tell this subset from others of the same font.
std::string SubsetTag(const std::string& name, const std::set<std::uint16_t>& glyphs)
{
    // The hash takes in each byte of the name and then each glyph id in ascending order, so the
    // same font with the same glyphs always gets the same tag. The tag is made of the hash's
    // base-26 digits, lowest first.
    std::uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](std::uint64_t v) { hash = (hash ^ v) * 1099511628211ULL; };
    for (char c : name)
        mix(static_cast<unsigned char>(c));
    for (std::uint16_t g : glyphs)
        mix(g);
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

// Builds the ToUnicode CMap that maps each two-byte glyph code to the character it shows. Entries
// go in blocks of at most 100, so 250 glyphs make blocks of 100, 100 and 50. Characters beyond
// U+FFFF are written as surrogate pairs: U+1F600 becomes D83D DE00.
std::string UnicodeMap(const std::map<std::uint16_t, char32_t>& characters)
{
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint16_t, char32_t>> entries(characters.begin(), characters.end());
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        const std::size_t count = std::min<std::size_t>(100, entries.size() - i);
        AppendInt(cmap, static_cast<long long>(count));
        cmap += " beginbfchar\n";
        for (std::size_t k = i; k < i + count; ++k) {
            cmap += '<';
            AppendHex4(cmap, entries[k].first);
            cmap += "> <";
            const char32_t c = entries[k].second;
            if (c >= 0x10000) {
                AppendHex4(cmap, 0xD800 + ((c - 0x10000) >> 10));
                AppendHex4(cmap, 0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                AppendHex4(cmap, c);
            }
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMapResource defineresource pop\nend\nend\n";
}

} // namespace

// Ids 0 to InfoId are reserved up front with offset 0, so newObject hands out ids from InfoId + 1
// onwards; the fixed objects get their offsets when finish writes them.
PdfWriter::PdfWriter(Sink sink, const std::u16string& title)
    : m_sink(std::move(sink))
    , m_deflater(CompressionLevel)
    , m_objectOffsets(InfoId + 1, 0)
    , m_title(title)
{
    // The comment with high bytes marks the file as binary for transfer programs.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

// Ids are consecutive and never 0. The offset stays 0 until beginObject writes the object.
int PdfWriter::newObject()
{
    m_objectOffsets.push_back(0);
    return static_cast<int>(m_objectOffsets.size() - 1);
}

void PdfWriter::beginObject(int id)
{
    // The offset recorded is m_offset, which counts every byte passed to write, including those
    // still in the buffer. It must be taken before the header goes out, because the
    // cross-reference table points at the "id 0 obj" line.
    m_objectOffsets[static_cast<std::size_t>(id)] = m_offset;
    std::string header;
    AppendInt(header, id);
    header += " 0 obj\n";
    write(header);
}

void PdfWriter::write(std::string_view bytes)
{
    m_buffer += bytes;
    m_offset += bytes.size();
    // The buffer goes to the sink once it reaches 1 MiB; offsets do not depend on when this
    // happens.
    if (m_buffer.size() >= (1 << 20))
        flush();
}

void PdfWriter::flush()
{
    if (!m_buffer.empty())
        m_sink(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void PdfWriter::writeStream(int id, std::string_view data, std::string_view extraKeys)
{
    // An empty stream (the contents of an empty page) stays unfiltered: zero bytes are no
    // valid compressed data, and strict readers refuse to draw the page.
    std::string& packed = m_packed;
    // m_packed is reused, so compression grows its storage only once for the largest stream.
    if (data.empty())
        packed.clear();
    else
        m_deflater.compress(data, packed);
    beginObject(id);
    std::string dict = "<< /Length ";
    // /Length is the size of the compressed bytes, not of data.
    AppendInt(dict, static_cast<long long>(packed.size()));
    if (!data.empty())
        dict += " /Filter /FlateDecode";
    dict += extraKeys;
    dict += " >>\nstream\n";
    write(dict);
    write(packed);
    write("\nendstream\nendobj\n");
}

PdfWriter::FontUse& PdfWriter::fontUse(const FontFace* face)
{
    // id 0 marks a face seen for the first time. The map entry exists before size() is read, so
    // the third face gets the name F3. Both tables get 65536 entries, one for each possible 16-bit
    // glyph id.
    FontUse& use = m_fonts[face];
    if (use.id == 0) {
        use.id = newObject();
        use.resource = std::to_string(m_fonts.size());
        use.resource.insert(use.resource.begin(), 'F');
        use.used.assign(65536, 0);
        use.characters.assign(65536, 0);
    }
    return use;
}

const std::string& PdfWriter::imageResource(const std::shared_ptr<const QImage>& image)
{
    // Entries are keyed by address. An entry is reused only while its weak_ptr still reaches a
    // live image; otherwise it is replaced by a new object with a new name. Names count every
    // image written (Im1, Im2, …), so a reused address never takes an older name.
    ImageUse& use = m_images[image.get()];
    if (use.id != 0 && !use.image.expired())
        return use.resource;
    use = ImageUse();
    use.image = image;
    use.id = newObject();
    use.resource = "Im" + std::to_string(m_imageObjects.size() + 1);
    m_imageObjects.emplace_back(use.resource, use.id);
    if (IsMask(*image)) {
        // Printer raster graphics: set bits mark the page, the rest lets it show through.
        use.mask = true;
        // Rows are copied as QImage stores them, ceil(width / 8) bytes each, so a width of 10
        // takes 2 bytes; any padding at the end of a row is left out.
        const auto rowBytes = static_cast<std::size_t>(image->width() + 7) / 8;
        std::string bits;
        bits.reserve(rowBytes * static_cast<std::size_t>(image->height()));
        for (int y = 0; y < image->height(); ++y)
            bits.append(reinterpret_cast<const char*>(image->constScanLine(y)), rowBytes);
        std::string keys = " /Type /XObject /Subtype /Image /ImageMask true /Decode [1 0] /Width ";
        AppendInt(keys, image->width());
        keys += " /Height ";
        AppendInt(keys, image->height());
        keys += " /BitsPerComponent 1";
        writeStream(use.id, bits, keys);
        return use.resource;
    }
    // Transparent parts show the white of the paper.
    QImage rgb(image->size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, *image);
    }
    std::string pixels;
    const auto rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    pixels.reserve(rowBytes * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rowBytes);
    std::string keys = " /Type /XObject /Subtype /Image /Width ";
    AppendInt(keys, rgb.width());
    keys += " /Height ";
    AppendInt(keys, rgb.height());
    keys += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    writeStream(use.id, pixels, keys);
    return use.resource;
}

const std::string& PdfWriter::hatchResource(int hatch)
{
    // Each hatch number gets one tiling pattern, written on first use and named H plus the number.
    // Its cell is HatchCell points square and repeats at that step.
    auto& [id, resource] = m_hatches[hatch];
    if (id != 0)
        return resource;
    id = newObject();
    resource = std::to_string(hatch);
    resource.insert(resource.begin(), 'H'); // GCC 12 at -O3 warns falsely on "H" + string
    std::string keys = " /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 ";
    AppendNumber(keys, HatchCell);
    keys += ' ';
    AppendNumber(keys, HatchCell);
    keys += "] /XStep ";
    AppendNumber(keys, HatchCell);
    keys += " /YStep ";
    AppendNumber(keys, HatchCell);
    keys += " /Resources << >>";
    writeStream(id, HatchCellContent(hatch), keys);
    return resource;
}

// color holds the current fill colour across calls and pages' parts, so an unchanged colour is not
// repeated. It starts at 0 (black), which is also PDF's initial fill colour. Hatched fills are
// bracketed by q and Q so that the pattern colour space ends with them, and they leave color
// unchanged.
void PdfWriter::appendFills(
    std::string& content, const std::vector<PlacedRule>& fills, double pageHeight, std::uint32_t& color)
{
    for (const PlacedRule& fill : fills) {
        if (fill.hatch != 0) {
            content += "q /Pattern cs /";
            content += hatchResource(fill.hatch);
            content += " scn ";
            AppendRectangle(content, fill, pageHeight);
            content += " f Q\n";
            continue;
        }
        if (fill.color != color) {
            color = fill.color;
            AppendColor(content, color, "rg");
        }
        AppendRectangle(content, fill, pageHeight);
        content += " f\n";
    }
}

// Parts are drawn in this order: fills, paths, text, rules, images; each later part covers the
// earlier ones.
void PdfWriter::addPage(const LaidOutPage& page)
{
    // Cancellation is checked before anything of the page is written.
    core::JobCancel::check();
    core::JobProgress::page();
    std::string content;
    content.reserve(8192);
    std::uint32_t color = 0;
    appendFills(content, page.fills, page.height, color);
    for (const PositionedPath& path : page.paths)
        AppendPath(content, path, page.height);
    if (!page.texts.empty())
        content += "BT\n";
    // Starting from no face and size -1 forces the first text to select its font.
    const FontFace* face = nullptr;
    double size = -1;
    double scaleX = 1;
    int renderMode = 0;
    for (const PlacedText& text : page.texts) {
        // fontUse is called for every text, not only when the face changes, so each face is
        // registered and its glyph table is at hand.
        FontUse& use = fontUse(text.face);
        if (text.face != face || text.size != size) {
            face = text.face;
            size = text.size;
            content += '/';
            content += use.resource;
            content += ' ';
            AppendNumber(content, size);
            content += " Tf\n";
        }
        // Both the fill and the stroke colour are set, because render mode 2 strokes the outlines
        // as well.
        if (text.color != color) {
            color = text.color;
            AppendColor(content, color, "rg");
            AppendColor(content, color, "RG");
        }
        // Invisible text (box drawing is drawn by rectangles), or outlines filled and
        // stroked for a bold the face lacks.
        const int mode = text.invisible ? 3 : text.syntheticBold ? 2 : 0;
        if (mode != renderMode) {
            renderMode = mode;
            AppendInt(content, mode);
            content += " Tr\n";
        }
        if (mode == 2) {
            // The stroke width for synthetic bold is 3.5% of the size: 0.35 at 10 points.
            AppendNumber(content, text.size * 0.035);
            content += " w\n";
        }
        if (text.scaleX != scaleX) {
            scaleX = text.scaleX;
            // Tz takes a percentage, so a scaleX of 0.8 is written as 80.
            AppendNumber(content, scaleX * 100);
            content += " Tz\n";
        }
        // The text matrix is a b c d then the position. Unrotated, italic is only the shear 0.21
        // in c. When rotated, the shear is applied first and the turn second: at 90° without
        // italic this gives 0 1 -1 0.
        if (text.angle == 0) {
            content += text.syntheticItalic ? "1 0 0.21 1 " : "1 0 0 1 ";
        } else {
            // The slant, then the turn.
            const double c = std::cos(text.angle * std::numbers::pi / 180);
            const double s = std::sin(text.angle * std::numbers::pi / 180);
            const double shear = text.syntheticItalic ? 0.21 : 0;
            for (const double value : { c, s, shear * c - s, shear * s + c }) {
                AppendNumber(content, value);
                content += ' ';
            }
        }
        AppendNumber(content, text.x);
        content += ' ';
        AppendNumber(content, page.height - text.y);
        // Each glyph id goes into the literal string as two bytes, high byte first, to match the
        // Identity-H encoding chosen in writeFont.
        content += " Tm (";
        // At most two bytes a glyph byte; written through a pointer, as this runs for
        // every glyph of the job.
        const std::size_t start = content.size();
        content.resize(start + text.count * 4);
        char* out = content.data() + start;
        for (std::size_t i = text.first; i < text.first + text.count; ++i) {
            const std::uint16_t glyph = page.glyphs[i];
            // The first character shown with a glyph is the one the ToUnicode map keeps for it.
            if (!use.used[glyph]) {
                use.used[glyph] = 1;
                use.characters[glyph] = page.characters[i];
            }
            for (const char byte : { static_cast<char>(glyph >> 8), static_cast<char>(glyph & 0xFF) }) {
                // Parentheses and backslashes would end or escape the literal string. A bare
                // carriage return would be read as an end of line, so it is escaped too.
                if (byte == '(' || byte == ')' || byte == '\\') {
                    *out++ = '\\';
                    *out++ = byte;
                } else if (byte == '\r') {
                    *out++ = '\\';
                    *out++ = 'r';
                } else {
                    *out++ = byte;
                }
            }
        }
        content.resize(static_cast<std::size_t>(out - content.data()));
        content += ") Tj\n";
    }
    if (!page.texts.empty())
        content += "ET\n";
    // Rules come after the text, so underlines are drawn over it; color carries on from the fills
    // and the text.
    appendFills(content, page.rules, page.height, color);
    for (const PlacedImage& image : page.images) {
        if (!image.image || image.image->isNull())
            continue;
        const std::string& resource = imageResource(image.image);
        // An image mask paints its set bits in the current fill colour, so black is selected
        // inside the q…Q.
        content += m_images[image.image.get()].mask ? "q 0 g " : "q ";
        // cm stretches the unit square that every image fills to width × height and moves it to
        // the image's lower-left corner.
        AppendNumber(content, image.width);
        content += " 0 0 ";
        AppendNumber(content, image.height);
        content += ' ';
        AppendNumber(content, image.x);
        content += ' ';
        AppendNumber(content, page.height - image.y - image.height);
        content += " cm /";
        content += resource;
        content += " Do Q\n";
    }

    // The content stream goes out before its page. The page points at the parent (object 2) and
    // the resources (object 3), which finish writes.
    const int contentId = newObject();
    writeStream(contentId, content);
    const int pageId = newObject();
    beginObject(pageId);
    std::string dict = "<< /Type /Page /Parent 2 0 R /Resources 3 0 R /MediaBox [0 0 ";
    AppendNumber(dict, page.width);
    dict += ' ';
    AppendNumber(dict, page.height);
    dict += "] /Contents ";
    AppendInt(dict, contentId);
    dict += " 0 R >>\nendobj\n";
    write(dict);
    m_pages.push_back(pageId);
}

void PdfWriter::writeFont(const FontFace& face, const FontUse& use)
{
    const TrueTypeMetrics& m = face.metrics();
    // unit turns font units into PDF's 1000-per-em glyph space: with 2048 units per em, an advance
    // of 1229 becomes 600.098.
    const double unit = 1000.0 / m.unitsPerEm;
    std::set<std::uint16_t> glyphs;
    std::map<std::uint16_t, char32_t> characters;
    for (std::size_t g = 0; g < use.used.size(); ++g) {
        if (!use.used[g])
            continue;
        glyphs.insert(static_cast<std::uint16_t>(g));
        // Glyph 0 stands for every character the font lacks; it maps to none.
        if (g != 0)
            characters.emplace(static_cast<std::uint16_t>(g), use.characters[g]);
    }
    const std::string name = SubsetTag(m.postScriptName, glyphs) + "+" + m.postScriptName;
    const int cidFontId = newObject();
    const int descriptorId = newObject();
    const int fileId = newObject();
    const int unicodeId = newObject();

    std::string type0
        = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
    AppendInt(type0, cidFontId);
    type0 += " 0 R] /ToUnicode ";
    AppendInt(type0, unicodeId);
    type0 += " 0 R >>\nendobj\n";
    beginObject(use.id);
    write(type0);

    std::string cidFont = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
        + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    AppendInt(cidFont, descriptorId);
    cidFont += " 0 R /CIDToGIDMap /Identity /W [";
    // Widths of runs of consecutive glyphs: first [w1 w2 ...].
    int previous = -2;
    for (std::uint16_t glyph : glyphs) {
        if (glyph != previous + 1) {
            if (previous >= 0)
                cidFont += "] ";
            AppendInt(cidFont, glyph);
            cidFont += " [";
        } else {
            cidFont += ' ';
        }
        AppendNumber(cidFont, face.font().advance(glyph) * unit);
        previous = glyph;
    }
    if (previous >= 0)
        cidFont += ']';
    cidFont += "] >>\nendobj\n";
    beginObject(cidFontId);
    write(cidFont);

    int flags = 4; // symbolic: glyphs are chosen by id, not by a standard encoding
    if (m.fixedPitch)
        flags |= 1;
    if (m.italic)
        flags |= 64;
    std::string descriptor = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
    AppendInt(descriptor, flags);
    descriptor += " /FontBBox [";
    for (int v : { m.xMin, m.yMin, m.xMax, m.yMax }) {
        AppendNumber(descriptor, v * unit);
        descriptor += ' ';
    }
    descriptor += "] /ItalicAngle ";
    AppendNumber(descriptor, m.italicAngle);
    descriptor += " /Ascent ";
    AppendNumber(descriptor, m.ascent * unit);
    descriptor += " /Descent ";
    AppendNumber(descriptor, m.descent * unit);
    descriptor += " /CapHeight ";
    AppendNumber(descriptor, m.capHeight * unit);
    descriptor += " /StemV ";
    // StemV is estimated from the weight class: 400 gives 130.
    AppendInt(descriptor, 50 + m.weightClass / 5);
    descriptor += " /FontFile2 ";
    AppendInt(descriptor, fileId);
    descriptor += " 0 R >>\nendobj\n";
    beginObject(descriptorId);
    write(descriptor);

    const std::string program = face.font().subset(glyphs);
    // /Length1 is the size of the uncompressed TrueType program, as the stream itself is
    // compressed.
    writeStream(fileId, program, " /Length1 " + std::to_string(program.size()));
    writeStream(unicodeId, UnicodeMap(characters));
}

void PdfWriter::finish()
{
    core::JobCancel::check();
    std::string resources = m_imageObjects.empty() ? "<< /ProcSet [/PDF /Text] /Font <<"
                                                   : "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
    // Fonts can only be written now, once every page has marked its glyphs. The single resources
    // object lists every font, image and pattern, and all pages share it.
    for (const auto& [face, use] : m_fonts) {
        writeFont(*face, use);
        resources += " /" + use.resource + " ";
        AppendInt(resources, use.id);
        resources += " 0 R";
    }
    resources += " >>";
    if (!m_imageObjects.empty()) {
        resources += " /XObject <<";
        for (const auto& [resource, id] : m_imageObjects) {
            resources += " /" + resource + " ";
            AppendInt(resources, id);
            resources += " 0 R";
        }
        resources += " >>";
    }
    if (!m_hatches.empty()) {
        resources += " /Pattern <<";
        for (const auto& [hatch, use] : m_hatches) {
            resources += " /" + use.second + " ";
            AppendInt(resources, use.first);
            resources += " 0 R";
        }
        resources += " >>";
    }
    resources += " >>\nendobj\n";
    beginObject(ResourcesId);
    write(resources);

    // The page tree and the cross-reference table go out in pieces, so that a document of
    // any length needs no more memory for them than for its list of objects.
    beginObject(PageTreeId);
    std::string tree = "<< /Type /Pages /Count ";
    AppendInt(tree, pageCount());
    tree += " /Kids [";
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // The list of pages starts a new line every 16 references.
        tree += i % 16 == 0 ? "\n" : " ";
        AppendInt(tree, m_pages[i]);
        tree += " 0 R";
        if (tree.size() >= 4096) {
            write(tree);
            tree.clear();
        }
    }
    tree += "] >>\nendobj\n";
    write(tree);

    beginObject(CatalogId);
    write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    beginObject(InfoId);
    // The creation date is in UTC, hence the Z after it.
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    write("<< /Producer (Quillmar) /Title " + TextString(m_title) + " /CreationDate (D:" + now.toStdString()
        + "Z) >>\nendobj\n");

    // The table starts at the current offset. Each entry is a 10-digit offset, a 5-digit
    // generation and "n", padded to 20 bytes. Object 0 heads the free list with generation 65535.
    const std::size_t xref = m_offset;
    std::string table = "xref\n0 ";
    AppendInt(table, static_cast<long long>(m_objectOffsets.size()));
    table += "\n0000000000 65535 f \n";
    for (std::size_t id = 1; id < m_objectOffsets.size(); ++id) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", m_objectOffsets[id]);
        table += entry;
        if (table.size() >= 4096) {
            write(table);
            table.clear();
        }
    }
    table += "trailer\n<< /Size ";
    AppendInt(table, static_cast<long long>(m_objectOffsets.size()));
    table += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    AppendInt(table, static_cast<long long>(xref));
    table += "\n%%EOF\n";
    write(table);
    // Hands the rest of the buffered document to the sink.
    flush();
}

} // namespace quillmar::output
