/*
 * Runs one job at a time on a QThread of its own. run posts the work, with a fresh cancel flag, to
 * a context object living on that thread. When the work is done it records its job number under
 * the mutex and posts complete back to this object's thread. finishNow and the destructor wait on
 * that number instead of the event loop. complete ignores a posted call whose job is no longer
 * running or is not the latest.
 */
#include "engine/JobThread.h"

#include "core/JobCancel.h"

namespace quillmar::engine {

JobThread::JobThread(QObject* parent)
    : QObject(parent)
    , m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("quillmar-jobs"));
    m_context->moveToThread(&m_thread);
    // The context object is deleted on the job thread once that thread stops.
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

JobThread::~JobThread()
{
    cancel();
    {
        std::unique_lock lock(m_mutex);
        // Waits for the work only; m_then is never called here, so the continuation does not run.
        m_ended.wait(lock, [this] { return m_endedJob == m_job; });
    }
    m_thread.quit();
    m_thread.wait();
}

void JobThread::run(std::function<void()> work, std::function<void()> then)
{
    Q_ASSERT(!m_running);
    m_running = true;
    const quint64 job = ++m_job;
    // Each job gets a new flag, so a cancel raised later reaches only the job that is current
    // then.
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    m_then = std::move(then);
    QMetaObject::invokeMethod(
        m_context,
        [this, job, cancelled = m_cancelled, work = std::move(work)]() mutable {
            {
                // What the work holds (the spool file's handle) is let go before the job
                // counts as ended.
                const core::JobCancel::Scope scope(*cancelled);
                // Moved into a local so that the work's captures are destroyed at the end of this
                // block, before m_endedJob says the job has ended.
                const std::function<void()> running = std::move(work);
                running();
            }
            {
                const std::lock_guard lock(m_mutex);
                m_endedJob = job;
            }
            m_ended.notify_all();
            QMetaObject::invokeMethod(
                this, [this, job] { complete(job); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void JobThread::cancel()
{
    if (m_running && m_cancelled)
        m_cancelled->store(true);
}

void JobThread::finishNow()
{
    if (!m_running)
        return;
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return m_endedJob == m_job; });
    }
    complete(m_job);
}

void JobThread::complete(quint64 job)
{
    // A continuation that finishNow() already ran, posted before it did.
    if (!m_running || job != m_job)
        return;
    m_running = false;
    // Moved out and cleared before the call, so that then may start the next job with run, which
    // sets m_then anew.
    const std::function<void()> then = std::move(m_then);
    m_then = nullptr;
    then();
}

} // namespace quillmar::engine
