/*
 * Reads a spool file block by block into a SpoolTextReader, which fills this stream's TTextLines.
 * job() reads only until the job's page format is certain. readPages() then goes on from there,
 * handing out finished pages and dropping them, so memory holds about one page.
 */
#include "output/TextPageStream.h"

namespace quillmar::output {

// m_reader keeps references to m_pages and m_escapeTable, so those members must be declared, and
// therefore built, before it.
TextPageStream::TextPageStream(
    const platform::SpoolFile& file, EscapeTableStore escapeTable, const DosTextOptions& options)
    : m_file(file)
    , m_escapeTable(std::move(escapeTable))
    , m_reader(m_pages, m_escapeTable, options)
{ }

TextPageStream::~TextPageStream() = default;

void TextPageStream::readBlock()
{
    const std::string_view block = m_file.read();
    // An empty block means end of file. finish() flushes the last partial line, and m_ended stops
    // any further reads.
    if (block.empty()) {
        m_reader.finish();
        m_ended = true;
    } else {
        m_reader.add(block);
    }
}

const JobSettings& TextPageStream::job()
{
    while (!m_ended && !m_reader.jobSettled())
        readBlock();
    return m_reader.job();
}

void TextPageStream::readPages(const std::function<void(const TTextLine& page)>& page)
{
    while (true) {
        // Lines may still come to the current page until the text ends.
        const int finished = m_ended ? m_pages.Count() : m_pages.Count() - 1;
        for (int i = 0; i < finished; ++i)
            page(m_pages.Items(i));
        if (m_ended) {
            m_pages.Clear();
            return;
        }
        m_pages.DropFinishedPages();
        // Once the open page grows past 1 MiB, its text goes out as a piece and the page stays
        // current, so later lines continue it.
        if (m_pages.Count() > 0 && m_pages.Items(0).Text.size() > PieceBytes)
            page(m_pages.TakeCurrentPiece());
        readBlock();
    }
}

} // namespace quillmar::output
