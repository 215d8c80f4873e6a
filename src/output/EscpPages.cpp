#include "output/EscpPages.h"

#include "output/EscpPageReader.h"
#include "output/PositionedLayout.h"
#include "output/TextPages.h"

namespace {

template <typename Read>
std::vector<std::string> LayOut(
    Read read, const PclPageOptions& options, FontCollection& fonts, const PageLayout::PageSink& sink)
{
    PositionedLayout layout(fonts, options.fixedFamily);
    LaidOutPage laidOut;
    EscpPageReader::Options readerOptions;
    readerOptions.width = options.width;
    readerOptions.height = options.height;
    readerOptions.codePage = options.codePage;
    EscpPageReader reader(readerOptions, [&](PositionedPage& page) {
        layout.layOut(page, laidOut);
        sink(laidOut);
    });
    read(reader);
    reader.finish();
    return reader.notes();
}

} // namespace

bool EscpPlacesMarks(const SpoolFile& file)
{
    SpoolTextFile text(file);
    // The reader itself tells: it knows the length of every command, so that no data is
    // taken for one. Its pages are not wanted.
    EscpPageReader reader({}, [](PositionedPage&) {});
    for (std::string_view block = text.read(); !block.empty() && !reader.placesMarks(); block = text.read())
        reader.add(block);
    return reader.placesMarks();
}

std::vector<std::string> LayOutEscpPages(const SpoolFile& file, const PclPageOptions& options,
    FontCollection& fonts, const PageLayout::PageSink& sink)
{
    SpoolTextFile text(file);
    return LayOut(
        [&text](EscpPageReader& reader) {
            for (std::string_view block = text.read(); !block.empty(); block = text.read())
                reader.add(block);
        },
        options, fonts, sink);
}

std::vector<std::string> LayOutEscpPages(std::string_view bytes, const PclPageOptions& options,
    FontCollection& fonts, const PageLayout::PageSink& sink)
{
    return LayOut([bytes](EscpPageReader& reader) { reader.add(bytes); }, options, fonts, sink);
}
