#pragma once

#include "output/PclPages.h"

// Whether the spool file's ESC/P places its marks itself: the head moved to positions of
// its own, bit images, raster graphics or barcodes (read from the start through its
// handle). Such a job is drawn as the printer draws it; a job of lines of text keeps the
// line layout in the slot's font.
bool EscpPlacesMarks(const SpoolFile& file);

// Reads the spool file's ESC/P page by page and hands every laid-out page to the sink.
// Answers what could not be drawn as the printer would have, in words.
std::vector<std::string> LayOutEscpPages(const SpoolFile& file, const PclPageOptions& options,
    FontCollection& fonts, const PageLayout::PageSink& sink);
// The same for ESC/P bytes in memory.
std::vector<std::string> LayOutEscpPages(std::string_view bytes, const PclPageOptions& options,
    FontCollection& fonts, const PageLayout::PageSink& sink);
