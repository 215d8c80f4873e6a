#pragma once

#include <QByteArray>

class QTreeWidget;

namespace quillmar::ui {

// The rows a list shows (not those a filter hides), in the order shown, with the column
// headers as the first line: CSV as a Dutch spreadsheet opens it, fields separated by ";",
// quoted where they hold a separator, quote or line end, lines ending in CR LF, UTF-8 with a
// byte order mark so that accents survive.
QByteArray ShownRowsCsv(const QTreeWidget& list);

} // namespace quillmar::ui
