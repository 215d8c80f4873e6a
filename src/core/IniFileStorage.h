#pragma once

#include "core/IniFile.h"

#include <QString>

#include <functional>

namespace quillmar::core {

// Reading and replacing the settings file on disk. Every call opens the file anew.

// The file's document; a missing or unreadable file, and anything but a regular file (read
// without waiting: a FIFO at the name never blocks), reads as an empty one.
IniFile readIniFile(const QString& path);

// Why the settings file cannot be used, for the user: empty when it is a regular file or
// missing (a missing file is made by the first save).
QString settingsFileProblem(const QString& path);

// The document that a save is about to change and write back. A file that is there but
// cannot be read is refused with SettingsWriteError: writing it back would lose it.
IniFile readIniFileForUpdate(const QString& path);

// Reads the file, lets change alter the document and writes it back (as writeIniFile), so
// that only what change sets differs from the file as it is at that moment. The file is
// read again and the change made anew when another program replaced or wrote the file in
// between, so its edit is not lost. Throws SettingsWriteError.
void updateIniFile(const QString& path, const std::function<void(IniFile&)>& change);

// Writes a new file beside the old one and renames it over it, so that a refused or
// interrupted write never leaves a half-written file; the old file then stays as it was.
// A file made read-only is not replaced. Throws SettingsWriteError.
void writeIniFile(const QString& path, const IniFile& ini);

} // namespace quillmar::core
