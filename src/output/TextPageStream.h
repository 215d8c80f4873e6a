#pragma once

#include "output/TextPages.h"

#include <functional>

namespace quillmar::output {

// A spool file read page by page: each page of text is handed over as soon as the next one
// begins (or the text ends) and dropped then. A page longer than PieceBytes (a text without
// form feeds, broken into printed pages by their length alone) is handed over in pieces
// that continue one another, so that a text of any length takes the memory of about one
// piece.
class TextPageStream
{
public:
    static constexpr std::size_t PieceBytes = std::size_t { 1 } << 20;

    // Reads through the file's handle, which must stay open while the stream lives. Throws
    // SpoolReadError when the file cannot be opened.
    TextPageStream(
        const platform::SpoolFile& file, EscapeTableStore escapeTable, const DosTextOptions& options = {});
    ~TextPageStream();
    TextPageStream(const TextPageStream&) = delete;
    TextPageStream& operator=(const TextPageStream&) = delete;

    // What the job's own commands set for its page format: reads on until that is certain
    // (its first printed character, or the end of the text).
    const JobSettings& job();
    // Reads the rest of the text, handing every page (or piece of one) to `page` in order. Throws
    // SpoolReadError or EscapeCodeError on the way.
    void readPages(const std::function<void(const TTextLine& page)>& page);
    // What the text held that its pages leave out; whole once readPages() is done.
    const LeftOut& leftOut() const { return m_reader.leftOut(); }

private:
    void readBlock();

    SpoolTextFile m_file;
    EscapeTableStore m_escapeTable;
    TTextLines m_pages;
    SpoolTextReader m_reader;
    bool m_ended = false;
};

} // namespace quillmar::output
