/*
 * Puts the PDF bytes in a throwaway folder so the poppler helpers can read them from a file.
 */
#include "support/PdfText.h"

#include "support/PdfTools.h"
#include "support/TempDir.h"

QStringList PdfPageTexts(const QByteArray& pdf)
{
    TempDir dir;
    QStringList pages = PdfTools::text(dir.write(QStringLiteral("doc.pdf"), pdf)).split(u'\f');
    // The form feed after the last page leaves one blank piece, which is dropped.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString PdfInfo(const QByteArray& pdf, const QString& key)
{
    TempDir dir;
    return PdfTools::infoValue(dir.write(QStringLiteral("doc.pdf"), pdf), key);
}
