#pragma once

#include <QObject>

namespace quillmar::core {

// The window's two pairs of pictures: the run indicator (started / stopped) and the
// activity indicator (active / inactive). Both of a pair may be hidden while an output
// path prints. The engine and the output paths switch them; the window shows them.
class Indicators : public QObject
{
    Q_OBJECT
public:
    enum class Activity { Inactive, Active, Hidden };

    using QObject::QObject;

    bool started() const { return m_started; }
    Activity activity() const { return m_activity; }

    void setStarted(bool started);
    void setActivity(Activity activity);

Q_SIGNALS:
    void startedChanged(bool started);
    void activityChanged(Indicators::Activity activity);

private:
    bool m_started = false;
    Activity m_activity = Activity::Inactive;
};

// Hides the activity indicator while an output path prints and shows it active again
// afterwards, however the printing ends.
class ActivityHiddenWhilePrinting
{
public:
    explicit ActivityHiddenWhilePrinting(Indicators& indicators);
    ~ActivityHiddenWhilePrinting();
    ActivityHiddenWhilePrinting(const ActivityHiddenWhilePrinting&) = delete;
    ActivityHiddenWhilePrinting& operator=(const ActivityHiddenWhilePrinting&) = delete;

private:
    Indicators& m_indicators;
};

} // namespace quillmar::core
