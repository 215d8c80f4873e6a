#pragma once

#include <QObject>
#include <QTimer>

// The one timer of the spooler cycle. Each arming yields at most one tick, after the
// interval; an interval of 0 (or below) never ticks. It carries the pending count, which
// tells the tick what to do next.
class CycleTimer : public QObject
{
    Q_OBJECT
public:
    explicit CycleTimer(QObject* parent = nullptr);

    void arm(int intervalMs, int pending);
    // Switches the timer off; the pending count stays.
    void disarm();
    void setPending(int pending) { m_pending = pending; }

    bool armed() const { return m_armed; }
    int interval() const { return m_interval; }
    int pending() const { return m_pending; }
    // Whether a tick will come (armed with an interval above 0).
    bool tickScheduled() const { return m_timer.isActive(); }

Q_SIGNALS:
    void tick();

private:
    QTimer m_timer;
    bool m_armed = false;
    int m_interval = 0;
    int m_pending = 0;
};
