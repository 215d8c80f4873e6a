#pragma once

#include "core/IniFile.h"

#include <QString>

// Reading and replacing the settings file on disk. Every call opens the file anew.

// The file's document; a missing or unreadable file reads as an empty one.
IniFile readIniFile(const QString& path);

// The document that a save is about to change and write back. A file that is there but
// cannot be read is refused with SettingsWriteError: writing it back would lose it.
IniFile readIniFileForUpdate(const QString& path);

// Writes a new file beside the old one and renames it over it, so that a refused or
// interrupted write never leaves a half-written file; the old file then stays as it was.
// A file made read-only is not replaced. Throws SettingsWriteError.
void writeIniFile(const QString& path, const IniFile& ini);
