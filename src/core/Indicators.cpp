/*
 * Setters that store a state and emit its change signal only when the value differs, plus a guard
 * that hides the activity indicator for its lifetime.
 */
#include "core/Indicators.h"

namespace quillmar::core {

void Indicators::setStarted(bool started)
{
    if (m_started == started)
        return;
    m_started = started;
    Q_EMIT startedChanged(started);
}

void Indicators::setActivity(Activity activity)
{
    if (m_activity == activity)
        return;
    m_activity = activity;
    Q_EMIT activityChanged(activity);
}

ActivityHiddenWhilePrinting::ActivityHiddenWhilePrinting(Indicators& indicators)
    : m_indicators(indicators)
{
    m_indicators.setActivity(Indicators::Activity::Hidden);
}

ActivityHiddenWhilePrinting::~ActivityHiddenWhilePrinting()
{
    // Sets Active on destruction whatever the activity was before the guard.
    m_indicators.setActivity(Indicators::Activity::Active);
}

} // namespace quillmar::core
