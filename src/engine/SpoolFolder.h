#pragma once

#include "engine/SpoolMask.h"

#include <QFileInfo>
#include <QList>
#include <QString>

// One folder entry whose name matches the spool-file mask.
struct SpoolEntry
{
    QString name; // without folder
    QFileInfo info;

    QString path() const { return info.filePath(); }
    // The size as the readiness test sees it: the low 32 bits of a regular file's size,
    // taken as a signed number; 0 for folders and other entries.
    qint32 size32() const
    {
        return info.isFile() ? static_cast<qint32>(static_cast<quint32>(info.size())) : 0;
    }
};

// The entries of a folder that match the mask, in the order in which the file system lists
// them: files, folders and other entries alike, hidden ones too, and "." and ".." when the
// mask matches them. An empty folder path, or a folder that is missing or unreadable,
// gives no entries.
QList<SpoolEntry> listSpoolFolder(const QString& folder, const SpoolMask& mask);
