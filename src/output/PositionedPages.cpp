/*
 * Drives one printer-language reader over a spool file. The file's blocks are fed to the reader,
 * and each page it finishes is laid out by one shared PositionedLayout into one reused LaidOutPage
 * and passed to the sink. The reader's notes come back at the end. The template is instantiated
 * for PclPageReader and EscpPageReader only.
 */
#include "output/PositionedPages.h"

#include "output/EscpPageReader.h"
#include "output/PclPageReader.h"
#include "output/PositionedLayout.h"
#include "output/TextPages.h"

namespace quillmar::output {

template <typename Reader>
std::vector<std::string> LayOutPositionedPages(const platform::SpoolFile& file,
    const PositionedPageOptions& options, FontCollection& fonts, const PageLayout::PageSink& sink)
{
    PositionedLayout layout(fonts, options.fixedFamily);
    LaidOutPage laidOut;
    typename Reader::Options readerOptions;
    readerOptions.width = options.width;
    readerOptions.height = options.height;
    readerOptions.codePage = options.codePage;
    // The reader measures proportional characters through the same layout that later draws them,
    // so its cursor moves match the widths on the page. laidOut is overwritten for every page, so
    // the sink must take what it needs before it returns.
    Reader reader(
        readerOptions, [&layout](const PositionedFont& font, char32_t c) { return layout.advance(font, c); },
        [&](PositionedPage& page) {
            layout.layOut(page, laidOut);
            sink(laidOut);
        });
    ReadSpoolBlocks(file, [&reader](std::string_view block) { reader.add(block); });
    reader.finish();
    return reader.notes();
}

template std::vector<std::string> LayOutPositionedPages<PclPageReader>(
    const platform::SpoolFile&, const PositionedPageOptions&, FontCollection&, const PageLayout::PageSink&);
template std::vector<std::string> LayOutPositionedPages<EscpPageReader>(
    const platform::SpoolFile&, const PositionedPageOptions&, FontCollection&, const PageLayout::PageSink&);

void ReadSpoolBlocks(const platform::SpoolFile& file, const std::function<void(std::string_view)>& add,
    const std::function<bool()>& enough)
{
    SpoolTextFile text(file);
    // The loop stops at the first empty block, which ends the file, or when enough answers true.
    // enough is asked before each block, and an empty function never stops the loop.
    for (std::string_view block = text.read(); !block.empty() && !(enough && enough()); block = text.read())
        add(block);
}

} // namespace quillmar::output
