#pragma once

#include <QByteArray>
#include <QString>

namespace quillmar::core {

// Appends bytes to a file that grows line by line (a job history, a journal) without following
// a link at its name and without waiting on a FIFO or a device: the file is made when it is
// missing, and a name that is no regular file is refused. False with the reason in words.
bool AppendGuarded(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace quillmar::core
