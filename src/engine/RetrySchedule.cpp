/*
 * Keys each failing file by slot and name in one hash; failed lengthens its wait, hold and
 * retryNow move its due time, and waiting compares that due time with the caller's clock.
 */
#include "engine/RetrySchedule.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace quillmar::engine {

// The slot number ends at the first slash, so keepOnly can select a slot's files by prefix: "1/"
// never matches a key of slot 12.
QString RetrySchedule::key(int slot, const QString& file)
{
    return QString::number(slot) + QLatin1Char('/') + file;
}

void RetrySchedule::failed(
    int slot, const QString& file, qint64 nowMs, const QString& reason, bool serverDown)
{
    Failure& f = m_failures[key(slot, file)];
    // The waits run 2000, 4000, 8000, 16000 and 32000 ms, then 60000 from the sixth failure in a
    // row on, as 64000 is capped.
    f.delayMs = f.count == 0 ? FirstDelayMs : std::min(f.delayMs * 2, MaxDelayMs);
    ++f.count;
    f.dueMs = nowMs + f.delayMs;
    f.reason = reason;
    f.serverDown = serverDown;
}

void RetrySchedule::hold(int slot, const QString& file)
{
    // With the largest due time, waiting stays true for any clock until retryNow or forget; the
    // count and the delay are kept.
    if (const auto it = m_failures.find(key(slot, file)); it != m_failures.end())
        it->dueMs = std::numeric_limits<qint64>::max();
}

bool RetrySchedule::forget(int slot, const QString& file)
{
    return m_failures.remove(key(slot, file)) > 0;
}

void RetrySchedule::keepOnly(int slot, const QStringList& files)
{
    const QString prefix = QString::number(slot) + QLatin1Char('/');
    // A set: a folder of thousands of failing files would otherwise cost their square.
    const QSet<QString> present(files.cbegin(), files.cend());
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        // The name is compared whole after the prefix, so a name that holds a slash still matches
        // its own entry.
        if (it.key().startsWith(prefix) && !present.contains(it.key().mid(prefix.size())))
            it = m_failures.erase(it);
        else
            ++it;
    }
}

const RetrySchedule::Failure* RetrySchedule::find(int slot, const QString& file) const
{
    const auto it = m_failures.constFind(key(slot, file));
    return it == m_failures.cend() ? nullptr : &it.value();
}

bool RetrySchedule::waiting(int slot, const QString& file, qint64 nowMs) const
{
    const Failure* f = find(slot, file);
    // Once nowMs reaches dueMs the file is no longer waiting.
    return f && nowMs < f->dueMs;
}

void RetrySchedule::retryNow(const std::function<bool(const Failure&)>& which)
{
    for (Failure& f : m_failures) {
        // An empty function picks every failure; the delay and count stay, so the next failure
        // doubles from there.
        if (!which || which(f))
            f.dueMs = 0;
    }
}

bool RetrySchedule::anyServerDown() const
{
    return std::any_of(m_failures.cbegin(), m_failures.cend(), [](const Failure& f) { return f.serverDown; });
}

} // namespace quillmar::engine
