#pragma once

#include <string>
#include <string_view>

namespace quillmar::platform {
class SpoolFile;
} // namespace quillmar::platform

namespace quillmar::output {

// Whether PCL places its marks itself: cursor positioning, rectangular areas, raster
// graphics, macros or HP-GL/2. Such a job is drawn as the printer draws it; a job of lines
// of text keeps the line layout in the slot's font. Bytes come in pieces of any size.
class PclPlacementScan
{
public:
    void add(std::string_view bytes);
    bool found() const { return m_found; }

private:
    std::string m_hold;
    std::size_t m_skip = 0;
    bool m_found = false;
};

// Whether the spool file's PCL places its marks (read from the start through its handle).
// Such a job is drawn with LayOutPositionedPages and PclPageReader.
bool PclPlacesMarks(const platform::SpoolFile& file);

} // namespace quillmar::output
