#pragma once

#include <QString>

namespace quillmar::ui {

// Opens a PDF file in the desktop's viewer. False, with what to do in words in error, where
// no program is there to open it (none installed, or the desktop's opener missing), which
// the desktop itself would only tell on standard error.
bool OpenPdfFile(const QString& path, QString* error);

} // namespace quillmar::ui
