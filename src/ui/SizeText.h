#pragma once

#include <QString>

namespace quillmar::core {
struct JobProgressState;
} // namespace quillmar::core

namespace quillmar::ui {

// A size in bytes as a Dutch reader reads it: "999 byte", "1,2 kB", "3,4 MB".
QString SizeText(qint64 bytes);

// How far a job has come, in a few words: "12 pagina's, 45 % van 3,4 MB".
QString ProgressText(const core::JobProgressState& state);

} // namespace quillmar::ui
