#pragma once

#include "reportjobs/ReportLayout.h"

#include <QByteArray>

namespace quillmar::reportjobs {

// An edited layout written over the text it was read from (original is that text read, with
// original.text the text itself): comments and blank lines stay where they were, the lines
// of the page, bands and items that did not change stay byte for byte (indentation and line
// ends too), a changed one is written anew in its place, and new bands and items go where
// they belong. The comments above a deleted item stay where it was; those above an item that
// moved to another band go along with it.
QByteArray FormatKeepingText(const ReportLayout& layout, const ReportLayout& original);

} // namespace quillmar::reportjobs
