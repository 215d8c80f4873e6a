/*
 * Gives each thread one final check: a Scope becomes the current one and restores its predecessor
 * when destroyed. beforeClose runs the innermost check; it does nothing without a scope or with an
 * empty function.
 */
#include "core/JobCheckpoint.h"

namespace quillmar::core {

namespace {
thread_local JobCheckpoint::Scope* t_scope = nullptr;
}

JobCheckpoint::Scope::Scope(std::function<void()> check)
    : m_check(std::move(check))
    , m_previous(t_scope)
{
    t_scope = this;
}

JobCheckpoint::Scope::~Scope()
{
    t_scope = m_previous;
}

void JobCheckpoint::beforeClose()
{
    if (t_scope && t_scope->m_check)
        t_scope->m_check();
}

} // namespace quillmar::core
