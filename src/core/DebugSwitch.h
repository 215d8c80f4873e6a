#pragma once

#include <QString>

#include <optional>

namespace quillmar::core {

// The "Debug" flag of a settings file as the file says it now. The file is read again only
// when it changed since the last read (or changed so shortly before it that a change in the
// same clock tick could have been missed), so asking often costs a look at its stamp.
// Owned by one thread at a time; a copy made for another thread reads on its own.
class DebugSwitch
{
public:
    explicit DebugSwitch(QString iniPath)
        : m_iniPath(std::move(iniPath))
    { }

    bool on();

private:
    struct Stamp
    {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedNs = 0, changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    QString m_iniPath;
    std::optional<Stamp> m_stamp;
    long long m_readAt = 0; // ns since the epoch, when the file was read
    bool m_on = false;
};

} // namespace quillmar::core
