/*
 * Finds barcodes in an image by saving it as a PNG in a temporary folder and running zbarimg on
 * it. The temporary folder goes away when the function returns.
 */
#include "support/BarcodeScan.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

bool CanScanBarcodes()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

QStringList ScannedBarcodes(const QImage& image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("symbols.png"));
    // An image that cannot be saved gives an empty list, the same as one in which zbarimg reads
    // nothing.
    if (!image.save(file))
        return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("-q"), file });
    // Waits at most thirty seconds; whatever zbarimg wrote by then is split into lines.
    zbar.waitForFinished(30000);
    return QString::fromLatin1(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
