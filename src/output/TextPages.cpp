#include "output/TextPages.h"

#include "output/ByteText.h"
#include "output/CommaText.h"
#include "platform/SpoolDirectory.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    QString error;
    const QString name = QFile::decodeName(QByteArray::fromStdString(path.string()));
    const SpoolFile file = SpoolFile::openPath(name, &error);
    if (!file.isOpen())
        throw SpoolReadError("Kan " + path.string() + " niet openen: " + error.toStdString());
    LoadTextPages(file, pages, escapeTable);
}

void LoadTextPages(const SpoolFile& spoolFile, TTextLines& pages, const EscapeTableStore& escapeTable)
{
    const std::string path = QFile::encodeName(spoolFile.path()).toStdString();
    QFile file;
    if (!spoolFile.openReader(file))
        throw SpoolReadError("Kan " + path + " niet openen: " + std::strerror(errno));
    std::string block(TextBlockSize, '\0');
    while (true) {
        const qint64 count = file.read(block.data(), static_cast<qint64>(block.size()));
        if (count < 0)
            throw SpoolReadError("Fout bij lezen van " + path);
        if (count == 0)
            break;
        AddTextBlock(pages, std::string_view(block.data(), static_cast<std::size_t>(count)), escapeTable);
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
