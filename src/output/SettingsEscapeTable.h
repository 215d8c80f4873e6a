#pragma once

#include "output/EscapeCodes.h"

class Settings;

// The escape-code table as kept in the settings file: section "HP", key "Escapecodes".
// Every read opens the file anew, so an edit takes effect with the next block of text. The
// default table is written back when the file has none; where the file cannot be written, it
// is used all the same.
EscapeTableStore EscapeTableInSettings(Settings& settings);
