#pragma once

#include "output/EscapeCodes.h"

#include <string>

class Settings;

// The escape-code table as kept in the settings file: section "HP", key "Escapecodes".
//
// A job's copy of the settings carries the table as a value (see EnsureEscapeTable), made on
// the manager's thread when the job began: the job reads nothing from the file and writes
// nothing into it, so the manager's thread is the only writer of the settings file. Live
// settings (a job run on the settings' own thread) read the file at every block, and write the
// default table back when the file has none; where the file cannot be written, the default
// table is used all the same.
EscapeTableStore EscapeTableInSettings(Settings& settings);

// The table in the settings file now, for a job's copy of the settings; called on the
// settings' thread. A file without a table gets the default one written in (a change of that
// one key) when an active slot prints formatted; the table is then that default one.
std::string EnsureEscapeTable(Settings& settings);
