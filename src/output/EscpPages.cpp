#include "output/EscpPages.h"

#include "output/EscpPageReader.h"
#include "output/PositionedPages.h"

namespace quillmar::output {

bool EscpPlacesMarks(const platform::SpoolFile& file)
{
    // The reader itself tells: it knows the length of every command, so that no data is
    // taken for one. Its pages are not wanted.
    EscpPageReader reader({}, {}, [](PositionedPage&) {});
    ReadSpoolBlocks(
        file, [&reader](std::string_view block) { reader.add(block); },
        [&reader] { return reader.placesMarks(); });
    return reader.placesMarks();
}

} // namespace quillmar::output
