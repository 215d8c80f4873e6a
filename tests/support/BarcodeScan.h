#pragma once

#include <QImage>
#include <QStringList>

// Whether zbarimg (zbar-tools) is there to read barcodes.
bool CanScanBarcodes();
// What zbarimg reads from the picture, a symbol a line as it reports them
// ("EAN-13:4006381333931"); empty when it reads none.
QStringList ScannedBarcodes(const QImage& image);
