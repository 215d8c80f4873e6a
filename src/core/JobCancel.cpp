/*
 * Lets a job thread see a cancel flag owned elsewhere: a Scope points a thread-local pointer at
 * the flag and restores the previous pointer when it ends, so scopes nest. check() throws
 * JobCancelled once the flag is set.
 */
#include "core/JobCancel.h"

namespace quillmar::core {

namespace {
thread_local const std::atomic_bool* t_cancelled = nullptr;
}

JobCancelled::JobCancelled()
    : platform::ExplainedError("Afdrukken afgebroken",
        "afgebroken: de printmanager is gestopt; het bestand blijft staan en wordt na Start afgedrukt",
        Cause::Cancelled)
{ }

JobCancel::Scope::Scope(const std::atomic_bool& cancelled)
    : m_previous(t_cancelled)
{
    t_cancelled = &cancelled;
}

JobCancel::Scope::~Scope()
{
    t_cancelled = m_previous;
}

bool JobCancel::requested()
{
    return t_cancelled && t_cancelled->load(std::memory_order_relaxed);
}

void JobCancel::check()
{
    if (requested())
        throw JobCancelled();
}

} // namespace quillmar::core
