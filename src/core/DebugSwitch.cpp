/*
 * Caches the Debug flag of a settings file. The file is read again only when its stamp differs
 * from the last read, or when its latest change lies within one Tick before that read.
 */
#include "core/DebugSwitch.h"

#include "core/IniFileStorage.h"
#include "core/IniValues.h"
#include "platform/SpoolDirectory.h"

#include <algorithm>
#include <ctime>

namespace quillmar::core {

bool DebugSwitch::on()
{
    const std::optional<platform::FileStamp> now = platform::StampOfPath(m_iniPath);
    const Stamp stamp = now
        ? Stamp { true, now->device, now->inode, now->size, now->modifiedNs, now->changedNs }
        : Stamp {};
    constexpr long long Tick = 50'000'000; // ns, well above any file system's clock tick
    const long long changed = std::max(stamp.modifiedNs, stamp.changedNs);
    // A missing file has an all-default stamp with changed 0, so after one read it stays cached
    // until the file appears.
    if (m_stamp && *m_stamp == stamp && changed + Tick < m_readAt)
        return m_on;
    timespec clock {};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const auto value = readIniFile(m_iniPath).value("Algemeen", "Debug");
    m_on = value ? parseIniFlag(*value).value_or(false) : false;
    m_stamp = stamp;
    m_readAt = clock.tv_sec * 1'000'000'000LL + clock.tv_nsec;
    return m_on;
}

} // namespace quillmar::core
