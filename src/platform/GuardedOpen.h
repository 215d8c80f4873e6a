#pragma once

#include <QString>

namespace quillmar::platform {

// Opening the program's own files (history, journal) and files that a job names, in folders
// where others may have put something at the name: never through a link there (a symbolic link,
// or on Windows any reparse point), never waiting for a FIFO or device to answer. The result is a
// descriptor of the C runtime (binary, no text translation), for read(), write() and close(), or
// -1 with errno set (ELOOP for a link at the name).
enum class OpenFor {
    Reading, // read only; the file must exist
    Appending, // every write at the end; created when missing
    ReadingAppending, // read, every write at the end, and truncation; created when missing
};

// createMode: the permissions of a file created (POSIX; Windows gives the folder's).
int OpenGuarded(const QString& path, OpenFor how, unsigned createMode = 0644);

} // namespace quillmar::platform
