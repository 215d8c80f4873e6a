#pragma once

#include "output/EscapeCodes.h"

#include <string>

namespace quillmar::core {
class Settings;
} // namespace quillmar::core

namespace quillmar::engine {

// The escape-code table as kept in the settings file: section "HP", key "Escapecodes".
//
// A job carries the table as a value (JobRequest::escapeTable, see EnsureEscapeTable), made on
// the manager's thread when the job began: the job reads nothing from the file and writes
// nothing into it, so the manager's thread is the only writer of the settings file.

// The table as the settings file holds it, read at every block, with the default table
// written back when the file has none; where the file cannot be written, the default table
// is used all the same. Only for the settings' own thread.
output::EscapeTableStore EscapeTableInSettings(core::Settings& settings);

// The table in the settings file now, for a job; called on the settings' thread. A file
// without a table gets the default one written in (a change of that one key) when an active
// slot prints formatted, or the job itself does (formattedJob); the table is then that
// default one.
std::string EnsureEscapeTable(core::Settings& settings, bool formattedJob = false);

} // namespace quillmar::engine
