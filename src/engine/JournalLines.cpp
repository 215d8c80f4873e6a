/*
 * Writes and reads the print journal's text lines. line and forgottenLine turn an entry, or the
 * forgetting of a file, into one space-separated line. apply parses one line into a hash keyed by
 * device and inode, so the latest line for a file wins. read folds a whole journal in order, and
 * compacted writes one line per entry, which drops superseded and forgotten lines.
 */
#include "engine/JournalLines.h"

#include <QList>

#include <limits>

namespace quillmar::engine {

namespace JournalLines {

namespace {

QByteArray stateName(State state)
{
    switch (state) {
    case State::Printed:
        return QByteArrayLiteral("printed");
    case State::Undeleted:
        return QByteArrayLiteral("undeleted");
    case State::Sending:
        return QByteArrayLiteral("sending");
    }
    // Only for a value outside the enum; apply rejects a line with an empty state name.
    return {};
}

QByteArray hexOrDash(const QByteArray& bytes)
{
    // A dash stands for an empty name so that the field count stays fixed. Hex keeps spaces and
    // newlines in names from splitting the line.
    return bytes.isEmpty() ? QByteArrayLiteral("-") : bytes.toHex();
}

QByteArray fromHexOrDash(const QByteArray& text)
{
    return text == "-" ? QByteArray() : QByteArray::fromHex(text);
}

// Parses with Qt's 64-bit conversions, then narrows to T. ok is false for text that is not a whole
// number.
template <typename T> bool number(const QByteArray& text, T* value)
{
    bool ok = false;
    if constexpr (std::numeric_limits<T>::is_signed)
        *value = static_cast<T>(text.toLongLong(&ok));
    else
        *value = static_cast<T>(text.toULongLong(&ok));
    return ok;
}

} // namespace

QByteArray line(const Entry& e)
{
    QByteArray text = stateName(e.state) + ' ' + QByteArray::number(e.slot) + ' '
        + QByteArray::number(e.stamp.device) + ' ' + QByteArray::number(e.stamp.inode) + ' '
        + QByteArray::number(e.stamp.size) + ' ' + QByteArray::number(e.stamp.modifiedNs) + ' '
        + QByteArray::number(e.stamp.changedNs) + ' ' + hexOrDash(e.name);
    // Only sending lines carry the job and the printer, giving 10 fields against 8.
    if (e.state == State::Sending)
        text += ' ' + QByteArray::number(e.job) + ' ' + hexOrDash(e.printer);
    return text + '\n';
}

QByteArray forgottenLine(const platform::FileStamp& stamp)
{
    // Forgetting needs only device and inode; the zeros and the dash fill the other fields so that
    // apply reads it as an 8-field line.
    return "forgotten 0 " + QByteArray::number(stamp.device) + ' ' + QByteArray::number(stamp.inode)
        + " 0 0 0 -\n";
}

bool apply(const QByteArray& text, Entries& entries)
{
    const QList<QByteArray> f = text.trimmed().split(' ');
    if (f.size() != 8 && f.size() != 10)
        return false;
    Entry e;
    e.stamp.kind = platform::FileStamp::Kind::Regular;
    if (!number(f[1], &e.slot) || !number(f[2], &e.stamp.device) || !number(f[3], &e.stamp.inode)
        || !number(f[4], &e.stamp.size) || !number(f[5], &e.stamp.modifiedNs)
        || !number(f[6], &e.stamp.changedNs))
        return false;
    // A later line for the same device and inode replaces an earlier one, whatever its name or
    // state.
    const Key key = keyOf(e.stamp);
    if (f[0] == "forgotten") {
        entries.remove(key);
        return true;
    }
    // A sending line must have all 10 fields and a numeric job number; otherwise the line is
    // rejected.
    if (f[0] == "printed")
        e.state = State::Printed;
    else if (f[0] == "undeleted")
        e.state = State::Undeleted;
    else if (f[0] == "sending" && f.size() == 10 && number(f[8], &e.job))
        e.state = State::Sending;
    else
        return false;
    e.name = fromHexOrDash(f[7]);
    if (e.state == State::Sending)
        e.printer = fromHexOrDash(f[9]);
    entries.insert(key, e);
    return true;
}

Entries read(const QByteArray& text)
{
    Entries entries;
    // Lines that do not read are ignored, including the empty one after the final newline.
    for (const QByteArray& l : text.split('\n'))
        apply(l, entries);
    return entries;
}

QByteArray compacted(const Entries& entries)
{
    QByteArray text;
    // QHash order is arbitrary, but each key appears once, so the order of these lines does not
    // change what read makes of them.
    for (const Entry& e : entries)
        text += line(e);
    return text;
}

} // namespace JournalLines

} // namespace quillmar::engine
