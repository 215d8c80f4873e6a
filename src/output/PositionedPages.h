#pragma once

#include "output/PageLayout.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::platform {
class SpoolFile;
} // namespace quillmar::platform

namespace quillmar::output {

class EscpPageReader;
class PclPageReader;

// The sheet that pages placed by a printer language are drawn on, and the slot's settings
// they use.
struct PositionedPageOptions
{
    double width = 595.276; // the sheet as it lies, in points
    double height = 841.89;
    int codePage = 1252;
    QString fixedFamily; // the slot's font, for fixed-pitch text
};

// Reads the spool file page by page through Reader (PclPageReader or EscpPageReader) and
// hands every laid-out page to the sink. Answers what could not be drawn as the printer
// would have, in words.
template <typename Reader>
std::vector<std::string> LayOutPositionedPages(const platform::SpoolFile& file,
    const PositionedPageOptions& options, FontCollection& fonts, const PageLayout::PageSink& sink);

// Hands the spool file's bytes, read from the start through its handle, block by block to
// `add`, until the file ends or `enough` says so.
void ReadSpoolBlocks(const platform::SpoolFile& file, const std::function<void(std::string_view block)>& add,
    const std::function<bool()>& enough = {});

} // namespace quillmar::output
