#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace quillmar::engine {

// Runs print jobs one at a time on a thread of their own, so that the window repaints and
// the tray answers while a job sends its bytes or writes its PDF. The work runs there with
// a cancel flag that the output paths look at (JobCancel); when it has ended, its
// continuation runs on the thread that owns this object, from the event loop.
class JobThread : public QObject
{
    Q_OBJECT
public:
    explicit JobThread(QObject* parent = nullptr);
    // Calls the running job off and waits for it; its continuation does not run.
    ~JobThread() override;

    // Starts work on the job thread; then runs on this object's thread when it has ended.
    // One job at a time: not while busy().
    void run(std::function<void()> work, std::function<void()> then);
    bool busy() const { return m_running; }
    // Raises the running job's cancel flag; it ends at its next check.
    void cancel();
    // Waits until the running job's work has ended and runs its continuation now, without
    // waiting for the event loop; nothing when no job runs.
    void finishNow();

private:
    void complete(quint64 job);

    QThread m_thread;
    QObject* m_context; // lives on the job thread: the work is posted to it
    bool m_running = false;
    quint64 m_job = 0; // number of the latest job
    std::shared_ptr<std::atomic_bool> m_cancelled;
    std::function<void()> m_then;

    std::mutex m_mutex;
    std::condition_variable m_ended;
    quint64 m_endedJob = 0; // number of the latest job whose work has ended
};

} // namespace quillmar::engine
