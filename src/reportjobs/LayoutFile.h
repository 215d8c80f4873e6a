#pragma once

#include "reportjobs/ReportLayout.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace quillmar::reportjobs {

// A layout file that cannot be read or written; the text says why (and on which line).
class LayoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The text form of a report layout (docs/report-layout-format.md): UTF-8 lines, the first
// "QuillmarLayout 1", then a page line, band lines and the item lines of each band, with
// key=value pairs. The reader refuses what it does not understand (unknown lines or keys,
// numbers out of range, a newer version), so nothing is silently lost by a later save.
constexpr int LayoutFormatVersion = 1;

ReportLayout ParseLayout(const QByteArray& text);
// The layout's text: the text it was read from (layout.text) where nothing changed, else that
// text with the lines of what changed written anew and its comments and blank lines kept; a
// layout not read from a file is written whole.
QByteArray FormatLayout(const ReportLayout& layout);
// The layout written whole, ignoring the text it was read from.
QByteArray FormatNewLayout(const ReportLayout& layout);

// The lines of one page, band or item, without indentation or line end.
QString FormatPageLine(const LayoutPageSetup& page);
QString FormatBandLine(BandKind kind, const LayoutBand& band);
QString FormatItemLine(const LayoutItem& item);

// Reads a layout file; the layout's image folder becomes the file's folder.
ReportLayout LoadLayoutFile(const QString& path);
// Writes a layout file whole or not at all (a new file renamed over the old one).
void SaveLayoutFile(const ReportLayout& layout, const QString& path);

} // namespace quillmar::reportjobs
