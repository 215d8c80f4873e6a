/*
 * Collects the progress of the job on this thread through a thread-local pointer to the innermost
 * Scope; the static calls update its state, and changed() throttles the report.
 */
#include "core/JobProgress.h"

namespace quillmar::core {

namespace {
thread_local JobProgress::Scope* t_scope = nullptr;
}

JobProgress::Scope::Scope(Report report, int intervalMs)
    : m_previous(t_scope)
    , m_report(std::move(report))
    , m_intervalMs(intervalMs)
{
    m_sinceReport.start();
    t_scope = this;
}

JobProgress::Scope::~Scope()
{
    t_scope = m_previous;
}

void JobProgress::Scope::changed()
{
    // The timer starts at construction, so the first report waits a full interval: with 250 ms,
    // updates at 100 and 200 ms report nothing, and one at 260 ms reports and restarts the timer.
    if (!m_report || m_sinceReport.elapsed() < m_intervalMs)
        return;
    m_sinceReport.restart();
    m_report(m_state);
}

void JobProgress::bytes(qint64 done, qint64 total)
{
    if (!t_scope)
        return;
    t_scope->m_state.done = done;
    t_scope->m_state.total = total;
    t_scope->changed();
}

void JobProgress::page()
{
    if (!t_scope)
        return;
    ++t_scope->m_state.pages;
    t_scope->changed();
}

void JobProgress::wrote(const QString& file)
{
    if (t_scope)
        t_scope->m_written = file;
}

} // namespace quillmar::core
