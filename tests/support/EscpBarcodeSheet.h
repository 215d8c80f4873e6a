#pragma once

#include "support/PclInvoice.h"

#include <QStringList>

// A sheet of ESC/P2 barcodes as a labelling program prints it on a 24-pin printer: each of
// the types of "ESC ( B" (EAN-13, EAN-8, Interleaved 2 of 5, UPC-A, Code 39, Code 128 and
// POSTNET) on a row of its own under a label, with its human-readable line. A4 portrait,
// one page ending in a form feed.
namespace EscpBarcodeSheet {

struct Sheet
{
    QByteArray bytes;
    std::vector<PclInvoice::Placed> labels; // where each row's label begins
    QStringList readable; // the human-readable lines under the bars
    QStringList scanned; // what a scanner reads from the linear symbols, as zbarimg says it
    PclInvoice::Area postnet; // where the POSTNET bars stand
};

Sheet Make();

} // namespace EscpBarcodeSheet
