/*
 * Records, through Linux inotify, which files in watched folders were last being written, finished
 * or gone. This lets callers tell a file still being written from one that was closed. watch adds
 * each folder once. readEvents must be called to drain the queue, and lastSeen answers only from
 * what earlier reads recorded. Elsewhere than Linux each call does nothing, and lastSeen says
 * Nothing.
 */
#include "platform/WriteWatch.h"

#ifdef __linux__

#include <QFile>

#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace quillmar::platform {

namespace {

// Closing after writing, or a move into the folder, marks a file finished; modifying or creating
// marks it in writing; deleting or moving out forgets it.
constexpr uint32_t Events = IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

} // namespace

// Non-blocking, so readEvents stops when the queue is empty. A failed init leaves m_fd negative,
// and every call then does nothing.
WriteWatch::WriteWatch()
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{ }

WriteWatch::~WriteWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WriteWatch::watch(const QString& folder)
{
    // m_seen keys are the watched folders, so a second watch of the same folder is ignored;
    // IN_ONLYDIR refuses anything but a folder.
    if (m_fd < 0 || m_seen.contains(folder))
        return;
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), Events | IN_ONLYDIR);
    if (wd < 0)
        return;
    m_folders.insert(wd, folder);
    m_seen.insert(folder, {});
}

void WriteWatch::forget(const QString& folder)
{
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it.value() == folder) {
            // The kernel may have dropped the watch with its folder already.
            inotify_rm_watch(m_fd, it.key());
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
    m_seen.remove(folder);
}

void WriteWatch::clear()
{
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it)
        inotify_rm_watch(m_fd, it.key());
    m_folders.clear();
    m_seen.clear();
}

void WriteWatch::readEvents()
{
    if (m_fd < 0)
        return;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count <= 0)
            return;
        for (ssize_t at = 0; at < count;) {
            inotify_event event;
            // Events follow each other unaligned, so the header is copied out. The name follows
            // the header, and len counts its padding too.
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            // An overflow event has no folder (wd -1), so it is handled before the lookup.
            if (event.mask & IN_Q_OVERFLOW) {
                // Events were lost: nothing seen can be trusted any more.
                for (auto& files : m_seen)
                    files.clear();
                continue;
            }
            const auto folder = m_folders.constFind(event.wd);
            if (folder == m_folders.constEnd())
                continue;
            if (event.mask & IN_IGNORED) {
                // The folder went (deleted, or its file system unmounted) and its watch with it.
                m_seen.remove(*folder);
                m_folders.erase(folder);
                continue;
            }
            // Events without a name concern the watched folder itself.
            if (event.len == 0)
                continue;
            // The operator creates an empty record for a folder seen for the first time. For
            // example, create gives Writing, modify keeps Writing, close-after-write gives Closed,
            // and a move out removes the entry.
            QHash<QByteArray, Seen>& files = m_seen[*folder];
            const QByteArray file(name);
            if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
                files.insert(file, Seen::Closed);
            else if (event.mask & (IN_MODIFY | IN_CREATE))
                files.insert(file, Seen::Writing);
            else if (event.mask & (IN_DELETE | IN_MOVED_FROM))
                files.remove(file);
        }
    }
}

WriteWatch::Seen WriteWatch::lastSeen(const QString& folder, const QByteArray& name) const
{
    const auto files = m_seen.constFind(folder);
    if (files == m_seen.constEnd())
        return Seen::Nothing;
    // A name never seen, or forgotten after a move out or an overflow, gives Nothing.
    return files->value(name, Seen::Nothing);
}

} // namespace quillmar::platform

#else

namespace quillmar::platform {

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

#endif
