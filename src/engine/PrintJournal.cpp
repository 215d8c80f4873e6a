/*
 * Keeps the journal's entries in memory under one mutex and mirrors each change to the file. The
 * constructor loads the file once; record, recordSending and forget change an entry and then call
 * changed, which appends one line or calls rewrite to write the compacted entries whole. It
 * rewrites after a failure, or once the file has grown SpareLines past the entries. A failed write
 * leaves its reason in m_failure, which makes the next change or retry() rewrite rather than
 * append. changed and rewrite expect the caller to hold the lock.
 */
#include "engine/PrintJournal.h"

#include "core/GuardedAppend.h"
#include "core/GuardedRead.h"
#include "core/WholeFileWriter.h"

#include <QDir>
#include <QFile>

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#endif

namespace quillmar::engine {

namespace {

// True only when nothing at all is at the path: lstat does not follow a link, so a dangling link
// counts as present, and so does any error other than ENOENT, such as a denied search permission.
bool missing(const QString& path)
{
#ifdef _WIN32
    return !QFile::exists(path);
#else
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
#endif
}

} // namespace

PrintJournal::PrintJournal(QString path)
    : m_path(std::move(path))
{
    // An empty path keeps the journal in memory only, and a missing file starts it empty with no
    // failure.
    if (m_path.isEmpty() || missing(m_path))
        return;
    QString error;
    // A read that fails or exceeds SizeLimit sets the failure, so the first later change rewrites
    // the file instead of appending to what could not be read.
    const std::optional<QByteArray> text = core::ReadGuarded(m_path, SizeLimit, &error);
    if (!text) {
        fail(error);
        return;
    }
    m_entries = JournalLines::read(*text);
    // Counts newlines, so changed can tell how far the file has grown beyond the entries it needs.
    m_lines = text->count('\n');
}

void PrintJournal::fail(const QString& reason)
{
    m_failure = QStringLiteral("journaal %1 kan niet worden geschreven: %2")
                    .arg(QDir::toNativeSeparators(m_path), reason);
}

QString PrintJournal::failure() const
{
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

std::optional<PrintJournal::State> PrintJournal::stateOf(const platform::FileStamp& file) const
{
    const std::optional<Entry> entry = entryOf(file);
    return entry ? std::optional(entry->state) : std::nullopt;
}

std::optional<PrintJournal::Entry> PrintJournal::entryOf(const platform::FileStamp& file) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.constFind(JournalLines::keyOf(file));
    // An entry under the same identity whose size or times differ is a new file, so it is reported
    // as unknown.
    if (it == m_entries.constEnd() || !it->stamp.unchanged(file))
        return std::nullopt;
    return *it;
}

bool PrintJournal::record(State state, int slot, const QByteArray& name, const platform::FileStamp& file)
{
    const std::lock_guard lock(m_mutex);
    // Job number 0 and an empty printer: only recordSending fills those.
    const Entry entry { state, slot, name, file, 0, {} };
    m_entries.insert(JournalLines::keyOf(file), entry);
    return changed(JournalLines::line(entry));
}

bool PrintJournal::recordSending(
    int slot, const QByteArray& name, const platform::FileStamp& file, int job, const QByteArray& printer)
{
    const std::lock_guard lock(m_mutex);
    const Entry entry { State::Sending, slot, name, file, job, printer };
    m_entries.insert(JournalLines::keyOf(file), entry);
    return changed(JournalLines::line(entry));
}

bool PrintJournal::forget(const platform::FileStamp& file)
{
    const std::lock_guard lock(m_mutex);
    // A file the journal did not know needs no line; the answer is still false while an earlier
    // write has failed.
    if (!m_entries.remove(JournalLines::keyOf(file)))
        return m_failure.isEmpty();
    return changed(JournalLines::forgottenLine(file));
}

void PrintJournal::keepOnly(int slot, const QSet<JournalLines::Key>& present)
{
    // Stamps are gathered under the lock and forgotten after it is released, as forget takes the
    // same non-recursive mutex itself.
    QList<platform::FileStamp> gone;
    {
        const std::lock_guard lock(m_mutex);
        for (const Entry& entry : std::as_const(m_entries)) {
            if (entry.slot == slot && !present.contains(JournalLines::keyOf(entry.stamp)))
                gone.append(entry.stamp);
        }
    }
    for (const platform::FileStamp& file : gone)
        forget(file);
}

bool PrintJournal::retry()
{
    const std::lock_guard lock(m_mutex);
    if (m_path.isEmpty())
        return true;
    if (!m_failure.isEmpty())
        return rewrite();
    // Something put in the journal's place since the last change is found before a job
    // depends on it.
    QString error;
    if (core::AppendGuarded(m_path, QByteArray(), &error))
        return true;
    fail(error);
    return false;
}

// Called with the lock held, after the entries took the change.
bool PrintJournal::changed(const QByteArray& line)
{
    if (m_path.isEmpty())
        return true;
    // After a failure the file misses changes: only a whole new one can be trusted again.
    if (!m_failure.isEmpty() || m_lines > m_entries.size() + SpareLines)
        return rewrite();
    QString error;
    if (!core::AppendGuarded(m_path, line, &error)) {
        fail(error);
        return false;
    }
    ++m_lines;
    return true;
}

// Called with the lock held. The journal's own name must hold a regular file (or nothing):
// a link, a FIFO or a folder planted there is reported and left alone, not replaced.
bool PrintJournal::rewrite()
{
    QString error;
    if (!core::AppendGuarded(m_path, QByteArray(), &error)) {
        fail(error);
        return false;
    }
    const QByteArray text = JournalLines::compacted(m_entries);
    if (!core::WholeFileWriter::writeAll(m_path, text, &error)) {
        fail(error);
        return false;
    }
    // The file now holds the compacted entries, so the spare lines count again from here.
    m_lines = m_entries.size();
    // A whole rewrite is the only way out of a failure: while m_failure is set, both changed and
    // retry rewrite instead of appending.
    m_failure.clear();
    return true;
}

} // namespace quillmar::engine
