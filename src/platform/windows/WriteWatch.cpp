#include "platform/WriteWatch.h"

namespace quillmar::platform {

// On Windows the open that shares nothing tells for every file whether its writer is done
// (see SpoolDirectory::openFile), whoever wrote it: there is nothing to follow.

WriteWatch::WriteWatch() = default;
WriteWatch::~WriteWatch() = default;

void WriteWatch::watch(const QString&) { }

void WriteWatch::forget(const QString&) { }

void WriteWatch::clear() { }

void WriteWatch::readEvents() { }

WriteWatch::Seen WriteWatch::lastSeen(const QString&, const QByteArray&) const
{
    return Seen::Nothing;
}

} // namespace quillmar::platform
