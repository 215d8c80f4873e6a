#pragma once

#include <QByteArray>
#include <QStringList>

// The text of each page of a PDF document as poppler's pdftotext reads it (layout kept),
// one entry per page. Empty when the document cannot be read.
QStringList PdfPageTexts(const QByteArray& pdf);

// What pdfinfo tells about a PDF document ("Pages", "Page size", ...), by key.
QString PdfInfo(const QByteArray& pdf, const QString& key);
