#pragma once

#include <functional>

namespace quillmar::core {

// The last look at a job before its output becomes final: before a print job is handed to
// the server whole, and before a PDF file takes its name. The manager gives each job on the
// job thread the check to run there (is the spool file still the one that was read?); the
// output paths call JobCheckpoint::beforeClose(), whose check throws to call the job off, so
// that the job unwinds like any failure and nothing of it prints or appears.
class JobCheckpoint
{
public:
    // The check of the jobs on this thread while the scope lives.
    class Scope
    {
    public:
        explicit Scope(std::function<void()> check);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class JobCheckpoint;
        std::function<void()> m_check;
        Scope* m_previous;
    };

    // Runs the check of this thread's job; nothing outside a job.
    static void beforeClose();
};

} // namespace quillmar::core
