#pragma once

#include <QByteArray>
#include <QString>

namespace quillmar::platform {

// A file name's bytes as text and back, without losing a byte. A POSIX file name is bytes; a
// DOS program writes names in its code page (SP\xE9.TXT), which are no valid UTF-8. The text
// holds the valid UTF-8 as its characters and every other byte as the lone surrogate
// U+DC00 + byte (no valid UTF-8 gives one), so that FileNameBytes gives the very bytes back:
// two names that differ in such a byte stay two names.
QString FileNameText(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& text);

// The text for people (history, log, window): each byte that is no UTF-8 shown as \xNN.
QString FileNameShown(const QString& text);

} // namespace quillmar::platform
