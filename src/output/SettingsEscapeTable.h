#pragma once

#include "output/EscapeCodes.h"

class Settings;

// The escape-code table as kept in the settings file: section "HP", key "Escapecodes".
// Every read opens the file anew, so an edit takes effect with the next block of text.
EscapeTableStore EscapeTableInSettings(Settings& settings);
