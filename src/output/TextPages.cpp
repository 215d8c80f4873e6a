/*
 * Turns spool bytes into pages of text lines. SpoolTextFile reads fixed-size blocks and reports
 * progress. SpoolTextReader passes them through the printer language, cuts off complete lines,
 * encodes them as comma text with form-feed items, translates escape codes where the language uses
 * them, and appends the lines to TTextLines. Blank lines and page breaks are held back until a
 * printed line follows, so any that end the text are dropped. LoadTextPages reads a whole file in
 * one go, and PageToRtf turns a page's text into RTF body text.
 */
#include "output/TextPages.h"

#include "core/JobProgress.h"
#include "output/ByteText.h"
#include "output/CommaText.h"
#include "platform/SpoolDirectory.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillmar::output {

void TTextLines::Clear()
{
    m_pages.clear();
    // m_current of -1 means no page yet; AddLine makes the first one on demand.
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
    // Lines are joined by CRLF with no trailing separator: "a" then "b" gives "a\r\nb".
    if (!text.empty())
        text += "\r\n";
    text += line;
}

void TTextLines::DropFinishedPages()
{
    if (m_current <= 0)
        return;
    // Pages before the current one have already been handed over; the current page becomes index
    // 0.
    m_pages.erase(m_pages.begin(), m_pages.begin() + m_current);
    m_current = 0;
}

TTextLine TTextLines::TakeCurrentPiece()
{
    if (m_current < 0)
        return {};
    TTextLine piece { std::move(m_pages[static_cast<std::size_t>(m_current)].Text), true };
    // A moved-from string is valid but unspecified, so it is cleared; later lines then start the
    // page afresh.
    m_pages[static_cast<std::size_t>(m_current)].Text.clear();
    return piece;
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
    // An empty item is blank as well.
    return std::all_of(item.begin(), item.end(), IsBlankOrControl);
}

// A line longer than this is cut there, so that memory stays bounded.
constexpr std::size_t LongestLine = 1 << 20;

// Writes the lines and form feeds as comma text: every line a quoted item, every form
// feed an item of its own.
std::string EncodeLinesAndPages(std::string_view text)
{
    // Quotes are replaced first, so the quotes the encoding adds stay distinguishable. CRLF goes
    // before a lone LF or CR. For example, a"b CRLF c FF d becomes
    // "a{DOUBLEQUOTE}b","c","{/FF}","d".
    std::string encoded = ReplaceAll(text, "\"", "{DOUBLEQUOTE}");
    encoded = '"' + encoded + '"';
    encoded = ReplaceAll(encoded, "\r\n", "\",\"");
    encoded = ReplaceAll(encoded, "\n", "\",\"");
    encoded = ReplaceAll(encoded, "\r", "");
    return ReplaceAll(encoded, "\f", "\",\"{/FF}\",\"");
}

} // namespace

SpoolTextReader::SpoolTextReader(
    TTextLines& pages, const EscapeTableStore& escapeTable, const DosTextOptions& options)
    : m_pages(pages)
    , m_escapeTable(escapeTable)
    , m_language(MakePrinterLanguage(options))
{ }

SpoolTextReader::~SpoolTextReader() = default;

void SpoolTextReader::add(std::string_view bytes)
{
    m_language->raw(bytes, m_text, false);
    // Only text up to the last line end or form feed is complete; the rest waits in m_text for the
    // next block.
    const std::size_t lastEnd = m_text.find_last_of("\n\f");
    if (lastEnd == std::string::npos) {
        // A line with no end past 1 MiB is emitted whole and cut there.
        if (m_text.size() > LongestLine) {
            addLines(m_text, true);
            m_text.clear();
        }
        return;
    }
    // This text ends with a line end, so its encoding ends in an empty item, which addLines drops.
    // For example, "a\nb" passes "a\n", giving items a and "", and keeps "b".
    addLines(std::string_view(m_text).substr(0, lastEnd + 1), false);
    m_text.erase(0, lastEnd + 1);
}

void SpoolTextReader::finish()
{
    m_language->raw({}, m_text, true);
    if (!m_text.empty())
        addLines(m_text, true);
    m_text.clear();
    // Held blank lines and form feeds at the end make no lines or pages.
    m_held.clear();
    m_pages.job = m_language->job();
}

const JobSettings& SpoolTextReader::job() const
{
    return m_language->job();
}

const LeftOut& SpoolTextReader::leftOut() const
{
    return m_language->leftOut();
}

bool SpoolTextReader::jobSettled() const
{
    return m_language->jobSettled();
}

// `text` ends with a line end unless it is `whole`: its last item is then a line of its
// own, not the start of the next one.
void SpoolTextReader::addLines(std::string_view text, bool whole)
{
    std::string encoded = EncodeLinesAndPages(text);
    if (m_language->usesEscapeTable())
        encoded = TranslateEscapeCodes(encoded, m_escapeTable);
    std::vector<std::string> items = SplitCommaText(encoded);
    if (!whole && !items.empty())
        items.pop_back();
    for (std::string& item : items) {
        if (item == PageBreakItem) {
            // The language hears of the break at once, but the new page is made only when a
            // printed line follows.
            m_language->pageBreak();
            m_held.push_back(std::move(item));
            continue;
        }
        std::string line = m_language->line(item);
        if (IsBlank(line)) {
            m_held.push_back(std::move(line));
            continue;
        }
        // Held items are replayed in their order before the printed line.
        for (const std::string& held : m_held) {
            if (held == PageBreakItem)
                m_pages.NewPage();
            else
                m_pages.AddLine(held);
        }
        m_held.clear();
        m_pages.AddLine(line);
    }
}

void LoadTextPages(const std::filesystem::path& path, TTextLines& pages, const EscapeTableStore& escapeTable,
    const DosTextOptions& options)
{
    QString error;
    const QString name = QFile::decodeName(QByteArray::fromStdString(path.string()));
    const platform::SpoolFile file = platform::SpoolFile::openPath(name, &error);
    if (!file.isOpen())
        throw SpoolReadError("Kan " + path.string() + " niet openen: " + error.toStdString());
    LoadTextPages(file, pages, escapeTable, options);
}

struct SpoolTextFile::Handle
{
    QFile file;
};

SpoolTextFile::SpoolTextFile(const platform::SpoolFile& file)
    : m_handle(std::make_unique<Handle>())
    , m_path(QFile::encodeName(file.path()).toStdString())
    , m_block(TextBlockSize, '\0')
{
    // The message uses errno from the failed open.
    if (!file.openReader(m_handle->file))
        throw SpoolReadError("Kan " + m_path + " niet openen: " + std::strerror(errno));
}

SpoolTextFile::~SpoolTextFile() = default;

std::string_view SpoolTextFile::read()
{
    const qint64 count = m_handle->file.read(m_block.data(), static_cast<qint64>(m_block.size()));
    if (count < 0)
        throw SpoolReadError("Fout bij lezen van " + m_path);
    core::JobProgress::bytes(m_handle->file.pos(), m_handle->file.size());
    // The view points into m_block and is valid only until the next read. A count of 0 means end
    // of file.
    return std::string_view(m_block.data(), static_cast<std::size_t>(count));
}

void LoadTextPages(const platform::SpoolFile& spoolFile, TTextLines& pages,
    const EscapeTableStore& escapeTable, const DosTextOptions& options)
{
    SpoolTextFile file(spoolFile);
    SpoolTextReader reader(pages, escapeTable, options);
    for (std::string_view block = file.read(); !block.empty(); block = file.read())
        reader.add(block);
    reader.finish();
}

std::string PageToRtf(const TTextLine& page)
{
    // Backslashes are doubled before braces are escaped, so the added backslashes stay single.
    // "<$RTF>" becomes a bare backslash only after that, so it stays unescaped and passes RTF
    // control words through.
    std::string text = ReplaceAll(page.Text, "{DOUBLEQUOTE}", "\"");
    text = ReplaceAll(text, "\\", "\\\\");
    text = ReplaceAll(text, "{", "\\{");
    text = ReplaceAll(text, "}", "\\}");
    text = ReplaceAll(text, "<$RTF>", "\\");
    // Each CRLF ends an RTF paragraph with \par.
    text = ReplaceAll(text, "\r\n", "\\par\r\n");
    return ReplaceAll(text, "\t", "\\tab ");
}

} // namespace quillmar::output
