#pragma once

#include "platform/SpoolDirectory.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

// Spool files that were printed but could not be deleted afterwards (a read-only folder,
// an immutable file). Such a file is not printed again while it stays as it was: the same
// file (device and inode) with the same size and times. A file that goes away is
// forgotten.
class UndeletedFiles
{
public:
    void remember(int slot, const QByteArray& name, const FileStamp& file);
    bool isUnchanged(int slot, const QByteArray& name, const FileStamp& file) const;
    // Forgets the slot's files that are not among those still present.
    void keepOnly(int slot, const QSet<QByteArray>& present);
    bool isEmpty() const { return m_files.isEmpty(); }

private:
    QHash<int, QHash<QByteArray, FileStamp>> m_files;
};
