#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>

// Spool files that were printed but could not be deleted afterwards (a read-only folder,
// an immutable file). Such a file is not printed again while it stays as it was: same
// size and same modification time. A file that goes away is forgotten.
class UndeletedFiles
{
public:
    void remember(int slot, const QFileInfo& file);
    bool isUnchanged(int slot, const QFileInfo& file) const;
    // Forgets the slot's files that are not among those still present.
    void keepOnly(int slot, const QList<QFileInfo>& present);

private:
    struct Stamp
    {
        qint64 size;
        QDateTime modified;
    };
    QHash<int, QHash<QString, Stamp>> m_files;
};
