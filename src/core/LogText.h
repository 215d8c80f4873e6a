#pragma once

#include <QString>

namespace quillmar::core {

// Text for a log line as it may safely reach a terminal: control characters (C0, DEL, C1),
// line and paragraph separators and the characters that reverse the direction of text are
// shown as \xNN or \u{NNNN}, so that a file name cannot start a line of its own, move the
// cursor, change colours or hide what follows.
QString EscapedForLog(const QString& text);

} // namespace quillmar::core
