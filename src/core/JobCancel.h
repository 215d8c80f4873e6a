#pragma once

#include "platform/FailureWords.h"

#include <atomic>

namespace quillmar::core {

// Calling off a job that runs on the job thread. The manager raises the flag (Stop, the
// program ending); the output paths look at it between blocks and pages through
// JobCancel::check(), which throws JobCancelled so that the job unwinds like any failure:
// an unfinished print job is withdrawn from the server and an unfinished PDF never
// appears, so the spool file stays for the next start.
class JobCancelled : public platform::ExplainedError
{
public:
    JobCancelled();
};

class JobCancel
{
public:
    // The flag the checks on this thread look at while the scope lives.
    class Scope
    {
    public:
        explicit Scope(const std::atomic_bool& cancelled);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const std::atomic_bool* m_previous;
    };

    // Whether the job of this thread was called off; false outside a job.
    static bool requested();
    // Throws JobCancelled when the job of this thread was called off.
    static void check();
};

} // namespace quillmar::core
