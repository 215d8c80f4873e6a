#pragma once

#include "reportjobs/ReportLayout.h"

#include <vector>

namespace quillmar::reportjobs {

// Where each band lands on which page. The page header opens and the page footer closes
// every page; the title follows the first header, one detail band per detail record, then
// the summary. A band that does not fit below the previous ones starts a new page; a band
// taller than a whole page is placed anyway (and cut off), so every band prints once.
struct PlacedBand
{
    BandKind kind;
    double top; // mm from the paper's top edge
    int record; // the detail record current while the band prints; -1 without records
};

struct PlannedPage
{
    std::vector<PlacedBand> bands;
};

std::vector<PlannedPage> PlanPages(const ReportLayout& layout, int detailCount);

} // namespace quillmar::reportjobs
