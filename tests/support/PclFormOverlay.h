#pragma once

#include "support/PclInvoice.h"

// Delivery notes printed on a form that the job itself draws: a PCL macro defined once and
// made the automatic overlay (a title, a frame of rules, a heading band filled with the
// job's own diagonal pattern and the column labels), then three pages of data placed by
// cursor commands. A4 portrait, each page ending in a form feed.
namespace PclFormOverlay {

struct Form
{
    QByteArray bytes;
    std::vector<PclInvoice::Placed> formWords; // on every page
    std::vector<std::vector<PclInvoice::Placed>> pageWords; // each page's own data
    std::vector<PclInvoice::Area> rules; // black, on every page
    PclInvoice::Area band; // filled with the pattern, on every page
    double bandInk = 0; // the share of the band's dots the pattern sets
};

Form Make();

} // namespace PclFormOverlay
