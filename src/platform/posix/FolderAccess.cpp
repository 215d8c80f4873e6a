#include "platform/FolderAccess.h"

#include <QFileInfo>

bool MayCreateFilesIn(const QString& folder)
{
    return QFileInfo(folder).isWritable();
}
