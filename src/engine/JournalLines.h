#pragma once

#include "platform/SpoolDirectory.h"

#include <QByteArray>
#include <QHash>
#include <QPair>

namespace quillmar::engine {

// The text of the print journal: one line per change,
//   <state> <slot> <device> <inode> <size> <modified ns> <changed ns> <name in hex> [<job> <printer in hex>]
// with the states "printed", "undeleted", "sending" (a print job of the file exists on the
// server under the number <job>; whether it was handed over whole is the server's to tell)
// and "forgotten". Later lines win; lines that do not read are passed over, so a line cut
// off by a crash costs nothing but itself. Files written before the state "sending" existed
// read the same.
namespace JournalLines {

enum class State { Printed, Undeleted, Sending };

struct Entry
{
    State state = State::Printed;
    int slot = 0;
    QByteArray name;
    platform::FileStamp stamp;
    int job = 0; // the print server's job number (Sending)
    QByteArray printer; // the printer it was sent to (Sending)
};

using Key = QPair<quint64, quint64>; // device and inode
using Entries = QHash<Key, Entry>;

inline Key keyOf(const platform::FileStamp& stamp)
{
    return { stamp.device, stamp.inode };
}

QByteArray line(const Entry& entry);
QByteArray forgottenLine(const platform::FileStamp& stamp);
// Applies one line to the entries; false when it does not read.
bool apply(const QByteArray& line, Entries& entries);
Entries read(const QByteArray& text);
// The lines that say what the entries hold, and nothing else.
QByteArray compacted(const Entries& entries);

} // namespace JournalLines

} // namespace quillmar::engine
