#include "output/TextPages.h"

#include "output/ByteText.h"
#include "output/CommaText.h"

#include <algorithm>
#include <cstring>
#include <fstream>

void TTextLines::Clear()
{
    m_pages.clear();
    m_current = -1;
}

void TTextLines::NewPage()
{
    m_pages.emplace_back();
    m_current = Count() - 1;
}

void TTextLines::AddLine(std::string_view line)
{
    if (m_current == -1)
        NewPage();
    std::string& text = m_pages[static_cast<std::size_t>(m_current)].Text;
    if (!text.empty())
        text += "\r\n";
    text += line;
}

const TTextLine& TTextLines::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("page index " + std::to_string(index) + " out of range");
    return m_pages[static_cast<std::size_t>(index)];
}

namespace {

const std::string_view PageBreakItem = "{/FF}";

bool IsBlank(const std::string& item)
{
    return std::all_of(item.begin(), item.end(), IsBlankOrControl);
}

// Writes the block's lines and form feeds as comma text: every line a quoted item, every
// form feed an item of its own.
std::string EncodeLinesAndPages(std::string_view block)
{
    std::string text = ReplaceAll(block, "\"", "{DOUBLEQUOTE}");
    text = '"' + text + '"';
    text = ReplaceAll(text, "\r\n", "\",\"");
    text = ReplaceAll(text, "\r", "");
    return ReplaceAll(text, "\f", "\",\"{/FF}\",\"");
}

} // namespace

void AddTextBlock(TTextLines& pages, std::string_view block, const EscapeTableStore& escapeTable)
{
    std::vector<std::string> items
        = SplitCommaText(TranslateEscapeCodes(EncodeLinesAndPages(block), escapeTable));
    while (!items.empty() && (IsBlank(items.back()) || items.back() == PageBreakItem))
        items.pop_back();
    for (const std::string& item : items) {
        if (item == PageBreakItem)
            pages.NewPage();
        else
            pages.AddLine(item);
    }
}

void LoadTextPages(const std::filesystem::path& path, TTextLines& pages, const EscapeTableStore& escapeTable)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open())
        throw SpoolReadError("Kan " + path.string() + " niet openen: " + std::strerror(errno));
    std::string block(TextBlockSize, '\0');
    while (true) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto count = static_cast<std::size_t>(file.gcount());
        if (file.bad())
            throw SpoolReadError("Fout bij lezen van " + path.string());
        if (count == 0)
            break;
        AddTextBlock(pages, std::string_view(block.data(), count), escapeTable);
    }
}

std::string PageToRtf(const TTextLine& page)
{
    std::string text = ReplaceAll(page.Text, "{DOUBLEQUOTE}", "\"");
    text = ReplaceAll(text, "\\", "\\\\");
    text = ReplaceAll(text, "{", "\\{");
    text = ReplaceAll(text, "}", "\\}");
    text = ReplaceAll(text, "<$RTF>", "\\");
    text = ReplaceAll(text, "\r\n", "\\par\r\n");
    return ReplaceAll(text, "\t", "\\tab ");
}
