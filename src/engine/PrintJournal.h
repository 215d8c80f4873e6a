#pragma once

#include "platform/SpoolDirectory.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

// What the manager must not forget across a crash or a restart, kept in a small file
// beside the settings file:
//   - a file whose job the print server accepted whole, from that moment until the file
//     is deleted: after a crash in between, the next start deletes it instead of printing
//     it a second time;
//   - a printed file that could not be deleted (a read-only folder, an immutable file): it
//     is not printed again while it stays as it was.
// A file is known by its identity (device and inode) and stays the known one only while it
// is unchanged (same size and times); a file written anew under the name is a new job.
// The file is an append-only log of lines
//   <state> <slot> <device> <inode> <size> <modified ns> <changed ns> <name in hex>
// with the states "printed", "undeleted" and "forgotten"; it is emptied whenever nothing
// is left to remember. Without a usable file, the journal works in memory only.
class PrintJournal
{
public:
    enum class State { Printed, Undeleted };

    // An empty path keeps everything in memory.
    explicit PrintJournal(QString path = {});
    ~PrintJournal();
    PrintJournal(const PrintJournal&) = delete;
    PrintJournal& operator=(const PrintJournal&) = delete;

    QString path() const { return m_path; }
    // The state of a file, when the journal knows it as it is now.
    std::optional<State> stateOf(const FileStamp& file) const;
    void record(State state, int slot, const QByteArray& name, const FileStamp& file);
    void forget(const FileStamp& file);
    // Forgets the slot's files that are not among those still present.
    void keepOnly(int slot, const QSet<QPair<quint64, quint64>>& present);

private:
    struct Entry
    {
        State state;
        int slot;
        QByteArray name;
        FileStamp stamp;
    };
    using Key = QPair<quint64, quint64>;

    void load();
    void append(const QByteArray& line);

    QString m_path;
    int m_fd = -1;
    QHash<Key, Entry> m_entries;
};
