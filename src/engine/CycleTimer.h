#pragma once

#include <QObject>
#include <QTimer>

namespace quillmar::engine {

// The one timer of the spooler cycle. Each arming yields at most one tick, after the
// interval; an interval of 0 (or below) never ticks. It carries what the tick is to do, and
// how many files were still waiting when it was armed.
class CycleTimer : public QObject
{
    Q_OBJECT
public:
    enum class Next {
        Rest, // nothing waits: the tick only puts the busy lamp out
        Poll, // polling found nothing: the tick waits the polling interval, then looks
        Look, // files wait, or the polling wait is over: the tick starts a cycle
    };

    explicit CycleTimer(QObject* parent = nullptr);

    void arm(int intervalMs, Next next, int pending = 0);
    // Switches the timer off; what it was to do stays.
    void disarm();
    void reset()
    {
        m_next = Next::Rest;
        m_pending = 0;
    }

    bool armed() const { return m_armed; }
    int interval() const { return m_interval; }
    Next next() const { return m_next; }
    int pending() const { return m_pending; }
    // Whether a tick will come (armed with an interval above 0).
    bool tickScheduled() const { return m_timer.isActive(); }

Q_SIGNALS:
    void tick();

private:
    QTimer m_timer;
    bool m_armed = false;
    int m_interval = 0;
    Next m_next = Next::Rest;
    int m_pending = 0;
};

} // namespace quillmar::engine
