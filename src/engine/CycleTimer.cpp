/*
 * Wraps one single-shot QTimer whose timeout is the tick; arm stores the next step and the pending
 * count, and disarm only stops the timer.
 */
#include "engine/CycleTimer.h"

namespace quillmar::engine {

CycleTimer::CycleTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CycleTimer::tick);
}

void CycleTimer::arm(int intervalMs, Next next, int pending)
{
    m_interval = intervalMs;
    m_next = next;
    m_pending = pending;
    // Marked armed even when an interval of 0 or less stops the timer.
    m_armed = true;
    if (intervalMs > 0)
        m_timer.start(intervalMs);
    else
        m_timer.stop();
}

void CycleTimer::disarm()
{
    m_armed = false;
    m_timer.stop();
}

} // namespace quillmar::engine
