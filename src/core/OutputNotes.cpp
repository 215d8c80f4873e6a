#include "core/OutputNotes.h"

#include "core/LogText.h"

#include <cstdio>

namespace {

std::function<void(const QString&)>& Sink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

void ToStandardError(const QString& text)
{
    std::fprintf(stderr, "quillmar: %s\n", EscapedForLog(text).toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

void NoteOutput(const QString& text)
{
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
    : m_previous(Sink())
{
    Sink() = [this](const QString& text) {
        m_notes.append(text);
        if (m_previous)
            m_previous(text);
        else
            ToStandardError(text);
    };
}

JobNotes::~JobNotes()
{
    Sink() = std::move(m_previous);
}
