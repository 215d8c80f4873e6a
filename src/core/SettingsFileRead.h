#pragma once

#include <QString>

#include <optional>
#include <string>

namespace quillmar::core {

// The settings file through the operating system, for IniFileStorage.

// The bytes of the regular file at path (following links), opened without waiting so that
// a FIFO or device at the name never blocks; nothing when it cannot be read, is no regular
// file, or holds more than limit bytes.
std::optional<std::string> ReadSettingsBytes(const QString& path, qint64 limit);

// Whether nothing at all is at path: no file, no folder, not even a link leading nowhere.
bool NothingAtPath(const QString& path);

} // namespace quillmar::core
