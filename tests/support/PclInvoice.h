#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A PCL 5 invoice as an invoicing program writes it, placing every field with the
// printer's cursor commands: a raster logo, the supplier in a proportional bold face,
// address lines by row and column, a table of lines in a box with a shaded heading and
// ruled columns, quantity, price and amount right-aligned by PCL units, a total placed
// in decipoints and a cross-hatched stamp. A4 portrait, one page ending in a form feed.
namespace PclInvoice {

// A word and where the job put it: the left end of its baseline, in points from the top
// left corner of the sheet.
struct Placed
{
    QString word;
    double x = 0;
    double y = 0;
};

// An area the job filled, in points from the top left corner of the sheet.
struct Area
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct Invoice
{
    QByteArray bytes;
    std::vector<Placed> words; // each word appears once on the page
    std::vector<Area> blackRules;
    Area shadedHeading;
    Area hatchedStamp;
    Area logo;
};

Invoice Make();

} // namespace PclInvoice
