/*
 * Writes a tree widget's header and its visible top-level rows as semicolon-separated UTF-8 text.
 * Each field goes through Field and each line through Line.
 */
#include "ui/ShownRowsCsv.h"

#include <QStringList>
#include <QTreeWidget>

namespace quillmar::ui {

namespace {

// The text comes back unchanged unless it holds a separator, quote, CR or LF. Otherwise each quote
// is doubled and the whole field is wrapped in quotes, so a"b becomes "a""b".
QString Field(QString text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString Line(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted.append(Field(field));
    return quoted.join(QLatin1Char(';')) + QLatin1String("\r\n");
}

} // namespace

QByteArray ShownRowsCsv(const QTreeWidget& list)
{
    const QTreeWidgetItem* header = list.headerItem();
    QStringList names;
    for (int column = 0; column < list.columnCount(); ++column)
        names.append(header->text(column));
    QString text = Line(names);
    // Only top-level items are read, and child items are never written.
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        if (item->isHidden())
            continue;
        QStringList fields;
        for (int column = 0; column < list.columnCount(); ++column)
            fields.append(item->text(column));
        text += Line(fields);
    }
    // These three bytes are the UTF-8 byte order mark, put before the encoded text.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace quillmar::ui
