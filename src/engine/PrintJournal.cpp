#include "engine/PrintJournal.h"

#include "platform/GuardedOpen.h"

#include <QFile>

#include <unistd.h>

namespace {

QByteArray stateName(PrintJournal::State state)
{
    return state == PrintJournal::State::Printed ? QByteArrayLiteral("printed")
                                                 : QByteArrayLiteral("undeleted");
}

} // namespace

PrintJournal::PrintJournal(QString path)
    : m_path(std::move(path))
{
    if (m_path.isEmpty())
        return;
    // Never through a link: the journal may be written by root.
    m_fd = OpenGuarded(m_path, OpenFor::ReadingAppending, 0600);
    if (m_fd >= 0)
        load();
}

PrintJournal::~PrintJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PrintJournal::load()
{
    QFile file;
    if (!file.open(m_fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return;
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().trimmed().split(' ');
        if (f.size() != 8)
            continue;
        FileStamp stamp;
        stamp.kind = FileStamp::Kind::Regular;
        stamp.device = f[2].toULongLong();
        stamp.inode = f[3].toULongLong();
        stamp.size = f[4].toLongLong();
        stamp.modifiedNs = f[5].toLongLong();
        stamp.changedNs = f[6].toLongLong();
        const Key key(stamp.device, stamp.inode);
        if (f[0] == "forgotten")
            m_entries.remove(key);
        else if (f[0] == "printed" || f[0] == "undeleted")
            m_entries.insert(key,
                { f[0] == "printed" ? State::Printed : State::Undeleted, f[1].toInt(),
                    QByteArray::fromHex(f[7]), stamp });
    }
}

void PrintJournal::append(const QByteArray& line)
{
    if (m_fd < 0)
        return;
    if (m_entries.isEmpty()) {
        // Nothing left to remember: start the file afresh.
        [[maybe_unused]] const int truncated = ::ftruncate(m_fd, 0);
        return;
    }
    const QByteArray text = line + '\n';
    [[maybe_unused]] const ssize_t written
        = ::write(m_fd, text.constData(), static_cast<size_t>(text.size()));
}

std::optional<PrintJournal::State> PrintJournal::stateOf(const FileStamp& file) const
{
    const auto it = m_entries.constFind(Key(file.device, file.inode));
    if (it == m_entries.constEnd() || !it->stamp.unchanged(file))
        return std::nullopt;
    return it->state;
}

void PrintJournal::record(State state, int slot, const QByteArray& name, const FileStamp& file)
{
    m_entries.insert(Key(file.device, file.inode), { state, slot, name, file });
    append(stateName(state) + ' ' + QByteArray::number(slot) + ' ' + QByteArray::number(file.device) + ' '
        + QByteArray::number(file.inode) + ' ' + QByteArray::number(file.size) + ' '
        + QByteArray::number(file.modifiedNs) + ' ' + QByteArray::number(file.changedNs) + ' '
        + (name.isEmpty() ? QByteArrayLiteral("-") : name.toHex()));
}

void PrintJournal::forget(const FileStamp& file)
{
    if (!m_entries.remove(Key(file.device, file.inode)))
        return;
    append(
        "forgotten 0 " + QByteArray::number(file.device) + ' ' + QByteArray::number(file.inode) + " 0 0 0 -");
}

void PrintJournal::keepOnly(int slot, const QSet<QPair<quint64, quint64>>& present)
{
    QList<FileStamp> gone;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.slot == slot && !present.contains(Key(entry.stamp.device, entry.stamp.inode)))
            gone.append(entry.stamp);
    }
    for (const FileStamp& file : gone)
        forget(file);
}
