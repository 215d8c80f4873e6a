#include "support/PdfText.h"

#include "support/TempDir.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
QByteArray runOnPdf(const QString& program, QStringList arguments, const QByteArray& pdf)
{
    TempDir dir;
    arguments.replaceInStrings(QStringLiteral("{pdf}"), dir.write(QStringLiteral("doc.pdf"), pdf));
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}
} // namespace

QStringList PdfPageTexts(const QByteArray& pdf)
{
    const QByteArray text = runOnPdf(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("{pdf}"), QStringLiteral("-") }, pdf);
    QStringList pages = QString::fromUtf8(text).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString PdfInfo(const QByteArray& pdf, const QString& key)
{
    const QString info
        = QString::fromUtf8(runOnPdf(QStringLiteral("pdfinfo"), { QStringLiteral("{pdf}") }, pdf));
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
        QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}
