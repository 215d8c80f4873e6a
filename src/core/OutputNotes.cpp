/*
 * Routes output notes: each note is added to the calling thread's innermost JobNotes list, if
 * there is one. It then goes to the installed sink or, without one, to standard error, escaped and
 * prefixed with the program name.
 */
#include "core/OutputNotes.h"

#include "core/LogText.h"

#include <cstdio>

namespace quillmar::core {

namespace {

std::function<void(const QString&)>& Sink()
{
    // One sink serves the whole process and every thread, unlike the per-thread job notes.
    static std::function<void(const QString&)> sink;
    return sink;
}

void ToStandardError(const QString& text)
{
    std::fprintf(stderr, "quillmar: %s\n", EscapedForLog(text).toLocal8Bit().constData());
    // Flushing makes each note appear at once, even when standard error is buffered.
    std::fflush(stderr);
}

// The notes of the job that runs on this thread, if one does.
thread_local QStringList* t_jobNotes = nullptr;

} // namespace

void NoteOutput(const QString& text)
{
    if (t_jobNotes)
        t_jobNotes->append(text);
    if (Sink())
        Sink()(text);
    else
        ToStandardError(text);
}

void setOutputNoteSink(std::function<void(const QString&)> sink)
{
    Sink() = std::move(sink);
}

JobNotes::JobNotes()
    : m_previous(t_jobNotes)
{
    t_jobNotes = &m_notes;
}

JobNotes::~JobNotes()
{
    t_jobNotes = m_previous;
}

} // namespace quillmar::core
