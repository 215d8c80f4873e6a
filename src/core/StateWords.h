#pragma once

#include "core/FileState.h"

#include <QString>

namespace quillmar::core {

// The words the window, the tray and the log show for a file's state and a job's result:
// "klaar voor afdrukken", "afgedrukt", ... The one place where they are spelled.
QString StateWords(FileState state);
QString ResultWords(OutcomeResult result);

} // namespace quillmar::core
