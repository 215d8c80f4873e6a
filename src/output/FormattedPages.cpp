/*
 * Turns each page of spool text into a page RTF document in the job's font and size and hands it
 * to PageLayout. A piece that continues a page is joined to the one before it by putting the
 * formatting that piece ended with in front of its text. CarriedFormatting reduces a text to the
 * last control word of each kind. LayOutTextPages drives one TextPageLayout over a whole set of
 * pages.
 */
#include "output/FormattedPages.h"

#include "output/PageRtf.h"
#include "output/RtfReader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace quillmar::output {

TextPageLayout::TextPageLayout(const QString& fontName, int fontSize, const PageGeometry& geometry,
    FontCollection& fonts, PageLayout::PageSink sink)
    : m_fontName(fontName.toLatin1().toStdString())
    , m_fontSize(fontSize)
    // The default family stands in should the name not survive the way through RTF.
    , m_layout(
          geometry, fonts, fontName.isEmpty() ? QStringLiteral("Courier New") : fontName, std::move(sink))
{ }

void TextPageLayout::addPage(const TTextLine& page)
{
    // A first piece, or one after a piece that did not continue, starts its own document from the
    // top of a new printed page.
    if (!m_continuing) {
        m_layout.addDocument(ReadRtf(PageRtfDocument(m_fontName, m_fontSize, page)));
    } else {
        // The carried words come first so the new text starts in the formatting the previous piece
        // ended with; true makes the layout go on where that piece ended.
        const TTextLine piece { m_carried + page.Text, page.continues };
        m_layout.addDocument(ReadRtf(PageRtfDocument(m_fontName, m_fontSize, piece)), true);
    }
    // Taken over the carried words plus this text, so a setting this piece does not change still
    // reaches the next piece.
    m_carried = page.continues ? CarriedFormatting(m_carried + page.Text) : std::string();
    m_continuing = page.continues;
}

std::string CarriedFormatting(std::string_view text)
{
    static constexpr std::string_view Marker = "<$RTF>";
    // Control words that print rather than format.
    static const std::set<std::string_view> Printing { "par", "line", "page", "tab", "sect", "column",
        "bullet", "emdash", "endash", "emspace", "enspace", "lquote", "rquote", "ldblquote", "rdblquote" };
    struct Word
    {
        std::size_t at;
        std::string text;
    };
    std::map<std::string, Word> last; // by kind
    // Each marker starts a control word: letters for its name, then an optional minus and digits
    // for its value.
    for (std::size_t at = text.find(Marker); at != std::string_view::npos; at = text.find(Marker, at + 1)) {
        std::size_t end = at + Marker.size();
        const std::size_t nameStart = end;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string_view name = text.substr(nameStart, end - nameStart);
        const std::size_t valueStart = end;
        if (end < text.size() && text[end] == '-')
            ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        const bool hasValue = end > valueStart;
        if (name.empty() || Printing.count(name) || (name == "u" && hasValue))
            continue;
        // Tab stops add up: each position is a kind of its own.
        const std::string kind(name == "tx" || name == "tb" ? text.substr(nameStart, end - nameStart) : name);
        // A later word of the same kind replaces the earlier one and takes its position; the
        // trailing space ends the control word.
        last[kind] = { at, std::string(Marker) + std::string(text.substr(nameStart, end - nameStart)) + ' ' };
    }
    std::vector<const Word*> words;
    for (const auto& [kind, word] : last)
        words.push_back(&word);
    // Sorting by position brings back the text's order, which the map by kind loses: "<$RTF>b
    // x<$RTF>fs20 y<$RTF>b0" gives "<$RTF>fs20 <$RTF>b0 ".
    std::sort(words.begin(), words.end(), [](const Word* a, const Word* b) { return a->at < b->at; });
    std::string carried;
    for (const Word* word : words)
        carried += word->text;
    return carried;
}

void TextPageLayout::finish()
{
    m_layout.finish();
}

void LayOutTextPages(const TTextLines& pages, const QString& fontName, int fontSize,
    const PageGeometry& geometry, FontCollection& fonts, const PageLayout::PageSink& sink)
{
    TextPageLayout layout(fontName, fontSize, geometry, fonts, sink);
    // One layout for all pages, so a piece that continues is joined to the page before it.
    for (int i = 0; i < pages.Count(); ++i)
        layout.addPage(pages.Items(i));
    layout.finish();
}

} // namespace quillmar::output
