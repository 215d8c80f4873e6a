/*
 * Whether files may be created in a folder, as QFileInfo judges its writability.
 */
#include "platform/FolderAccess.h"

#include <QFileInfo>

namespace quillmar::platform {

bool MayCreateFilesIn(const QString& folder)
{
    return QFileInfo(folder).isWritable();
}

} // namespace quillmar::platform
