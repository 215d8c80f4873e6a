#pragma once

#include "output/PageLayout.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class SpoolFile;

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
bool PclPlacesMarks(const SpoolFile& file);

struct PclPageOptions
{
    double width = 595.276; // the sheet as it lies, in points
    double height = 841.89;
    int codePage = 1252;
    QString fixedFamily; // the slot's font, for fixed-pitch text
};

// Reads the spool file's PCL page by page and hands every laid-out page to the sink.
// Answers what could not be drawn as the printer would have, in words.
std::vector<std::string> LayOutPclPages(const SpoolFile& file, const PclPageOptions& options,
    FontCollection& fonts, const PageLayout::PageSink& sink);
// The same for PCL bytes in memory.
std::vector<std::string> LayOutPclPages(std::string_view bytes, const PclPageOptions& options,
    FontCollection& fonts, const PageLayout::PageSink& sink);
