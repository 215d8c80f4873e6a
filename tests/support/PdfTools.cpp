/*
 * Runs poppler's command-line tools, and Ghostscript for drawing errors, on a PDF file and turns
 * their output into Qt values. Each helper starts one child process that must finish within a
 * minute. A timeout, crash or non-zero exit gives empty output, which the parsers below turn into
 * an empty string, an invalid size or rectangle, a null image, or -1 from ink.
 */
#include "support/PdfTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Output is kept only when the program ended by itself with exit code 0, so partial output of
    // a failing tool never reaches a parser.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

namespace PdfTools {

QString info(const QString& pdf)
{
    return QString::fromUtf8(Run(QStringLiteral("pdfinfo"), { pdf }));
}

QString infoValue(const QString& pdf, const QString& key)
{
    for (const QString& line : info(pdf).split(QLatin1Char('\n'))) {
        // The colon after the key keeps "Page" from matching "Pages:"; mid then skips the key and
        // colon, and trimmed drops the padding.
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

QSizeF pageSize(const QString& pdf)
{
    // A value such as "595.276 x 841.89 pts (A4)" splits into width, "x" and height at indexes 0,
    // 1 and 2; fewer parts give an invalid size.
    const QStringList parts = infoValue(pdf, QStringLiteral("Page size")).split(QLatin1Char(' '));
    return parts.size() >= 3 ? QSizeF(parts[0].toDouble(), parts[2].toDouble()) : QSizeF();
}

QString fonts(const QString& pdf)
{
    return QString::fromUtf8(Run(QStringLiteral("pdffonts"), { pdf }));
}

QString text(const QString& pdf, int first, int last)
{
    QStringList arguments { QStringLiteral("-layout") };
    // The page range is passed only for a first page above 0, so the default reads every page.
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
                  << QString::number(last);
    arguments << pdf << QStringLiteral("-");
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"), arguments));
}

QRectF word(const QString& pdf, int page, const QString& text)
{
    const QString html = QString::fromUtf8(Run(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), pdf, QStringLiteral("-") }));
    // Compiled once; captures 1 to 4 are the box corners and capture 5 is the word's text.
    static const QRegularExpression words(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QRegularExpressionMatch& m : words.globalMatch(html)) {
        if (!text.isEmpty() && m.captured(5) != text)
            continue;
        return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return {};
}

double ink(const QString& pdf, int page)
{
    const QByteArray pgm = Run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), pdf });
    // P5 <width> <height> <maxval> then one byte per pixel
    const QList<QByteArray> header = pgm.left(64).split('\n');
    if (header.size() < 4 || header.at(0) != "P5")
        return -1;
    // Pixels start after the magic, size and maxval lines and their three newlines: for "P5", "14
    // 20" and "255" that is 2 + 5 + 3 + 3 = 13.
    const qsizetype start = header.at(0).size() + header.at(1).size() + header.at(2).size() + 3;
    const QByteArray pixels = pgm.mid(start);
    if (pixels.isEmpty())
        return -1;
    qsizetype dark = 0;
    for (char p : pixels)
        dark += static_cast<unsigned char>(p) < 128 ? 1 : 0;
    return static_cast<double>(dark) / static_cast<double>(pixels.size());
}

QImage render(const QString& pdf, int page, int dpi)
{
    const QByteArray pgm = Run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), pdf });
    return QImage::fromData(pgm, "PGM");
}

QString drawingErrors(const QString& pdf)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("gs"),
        { QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
            QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), pdf });
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("gs failed");
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    // A zero exit returns Ghostscript's messages, empty when there were none; a non-zero exit with
    // nothing printed becomes "gs failed", so it never reads as a sound file.
    return process.exitCode() == 0 || !output.isEmpty() ? output : QStringLiteral("gs failed");
}

} // namespace PdfTools
