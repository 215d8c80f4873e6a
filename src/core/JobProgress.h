#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace quillmar::core {

// How far a job has come: bytes of the spool file read or handed on, of all its bytes, and
// the pages laid out so far (none for a job that goes out unchanged).
struct JobProgressState
{
    qint64 done = 0;
    qint64 total = 0;
    int pages = 0;
};

// What the output paths tell about the job that runs on their thread, as JobCancel carries
// the cancel flag: its progress, and the file it wrote. Outside a job the calls do nothing.
class JobProgress
{
public:
    using Report = std::function<void(const JobProgressState&)>;

    // Gathers the job's progress while it lives. report runs on this thread, at most once per
    // intervalMs and not before the first interval has passed, so a short job reports nothing
    // and a long one never floods its receiver.
    class Scope
    {
    public:
        explicit Scope(Report report = {}, int intervalMs = 250);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        const JobProgressState& state() const { return m_state; }
        // The output file the job wrote under its final name; empty when it wrote none.
        const QString& written() const { return m_written; }

    private:
        friend class JobProgress;
        void changed();

        Scope* m_previous;
        Report m_report;
        int m_intervalMs;
        QElapsedTimer m_sinceReport;
        JobProgressState m_state;
        QString m_written;
    };

    static void bytes(qint64 done, qint64 total);
    static void page();
    static void wrote(const QString& file);
};

} // namespace quillmar::core
