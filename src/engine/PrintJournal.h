#pragma once

#include "engine/JournalLines.h"
#include "platform/SpoolDirectory.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

namespace quillmar::engine {

// What the manager must not forget across a crash or a restart, kept in a small file
// beside the settings file:
//   - a file whose print job exists on the server ("sending", with the job's number), from
//     the moment the server made the job until the file is deleted or the job is withdrawn:
//     after a crash in between, the next start asks the server what became of the job
//     before it prints the file again;
//   - a file whose job the print server accepted whole, until the file is deleted: after a
//     crash in between, the next start deletes it instead of printing it a second time;
//   - a printed file that could not be deleted (a read-only folder, an immutable file): it
//     is not printed again while it stays as it was.
// A file is known by its identity (device and inode) and stays the known one only while it
// is unchanged (same size and times); a file written anew under the name is a new job.
//
// Every change is appended to the file (JournalLines) through the guarded append: a link, a
// FIFO or a folder at its name is refused, never followed or waited on. When a change cannot
// be written, failure() says why until a later write succeeds; the manager prints nothing
// meanwhile, as a crash could then print a file twice. The file is rewritten whole (compacted)
// once it holds SpareLines more lines than entries, whatever those entries are.
//
// The job thread records "sending" while the manager's thread works with the rest: every
// member is safe to call from both.
class PrintJournal
{
public:
    using State = JournalLines::State;
    using Entry = JournalLines::Entry;
    // Lines appended beyond those the entries need before the file is compacted.
    static constexpr int SpareLines = 256;
    // A larger file is refused at the start rather than read.
    static constexpr qint64 SizeLimit = qint64(64) * 1024 * 1024;

    // An empty path keeps everything in memory.
    explicit PrintJournal(QString path = {});
    PrintJournal(const PrintJournal&) = delete;
    PrintJournal& operator=(const PrintJournal&) = delete;

    QString path() const { return m_path; }
    // The state of a file, when the journal knows it as it is now.
    std::optional<State> stateOf(const platform::FileStamp& file) const;
    std::optional<Entry> entryOf(const platform::FileStamp& file) const;
    // Each answers whether the change reached the file (always true in memory).
    bool record(State state, int slot, const QByteArray& name, const platform::FileStamp& file);
    bool recordSending(int slot, const QByteArray& name, const platform::FileStamp& file, int job,
        const QByteArray& printer);
    bool forget(const platform::FileStamp& file);
    // Forgets the slot's files that are not among those still present.
    void keepOnly(int slot, const QSet<JournalLines::Key>& present);

    // Why the journal cannot be written, in words; empty while it can.
    QString failure() const;
    // Before jobs depend on it: checks that the journal's file can still be written, and
    // after a failure writes what the journal holds afresh once it can. True when it can.
    bool retry();

private:
    bool changed(const QByteArray& line);
    bool rewrite();
    void fail(const QString& reason);

    const QString m_path;
    mutable std::mutex m_mutex;
    JournalLines::Entries m_entries;
    qsizetype m_lines = 0; // lines in the file
    QString m_failure;
};

} // namespace quillmar::engine
