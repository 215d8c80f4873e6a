/*
 * Lists a folder with QDirIterator, hidden and system entries included, and keeps each entry whose
 * bare name the mask accepts, paired with its file info.
 */
#include "engine/SpoolFolder.h"

#include <QDir>
#include <QDirIterator>

QList<SpoolEntry> listSpoolFolder(const QString& folder, const SpoolMask& mask)
{
    QList<SpoolEntry> entries;
    if (folder.isEmpty())
        return entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (mask.matches(name))
            entries.append({ name, it.fileInfo() });
    }
    return entries;
}
