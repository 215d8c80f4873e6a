#include "core/OutputNotes.h"

#include "core/LogText.h"

#include <cstdio>

namespace {

std::function<void(const QString&)>& Sink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

} // namespace

void NoteOutput(const QString& text)
{
    if (Sink()) {
        Sink()(text);
        return;
    }
    std::fprintf(stderr, "quillmar: %s\n", EscapedForLog(text).toLocal8Bit().constData());
    std::fflush(stderr);
}

void setOutputNoteSink(std::function<void(const QString&)> sink)
{
    Sink() = std::move(sink);
}
