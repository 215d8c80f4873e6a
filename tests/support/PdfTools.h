#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Poppler's command-line tools on a PDF file. Each answers the tool's standard output
// (empty when the tool fails).
namespace PdfTools {
QString info(const QString& pdf); // pdfinfo
QString infoValue(const QString& pdf, const QString& key); // one value of pdfinfo, e.g. "Pages"
// Width and height of the first page in points.
QSizeF pageSize(const QString& pdf);
QString fonts(const QString& pdf); // pdffonts
// pdftotext -layout of the pages first to last (all pages for 0).
QString text(const QString& pdf, int first = 0, int last = 0);
// Where a word of a page lies, in points from the page's top left (pdftotext -bbox): the
// first word of the page, or the first one that is `text`. Empty when there is none.
QRectF word(const QString& pdf, int page, const QString& text = {});
// The share of dark pixels of a page rendered in grey at a low resolution (pdftoppm).
double ink(const QString& pdf, int page);
// A page rendered in grey (pdftoppm) at the resolution; a null image when the tool fails.
QImage render(const QString& pdf, int page, int dpi);
// What Ghostscript reports while it draws every page (stricter than poppler about damaged
// streams); "gs failed" when it cannot run at all, empty for a sound file.
QString drawingErrors(const QString& pdf);
} // namespace PdfTools
