/*
 * Answers whether files can be made in a folder by creating a hidden probe file there, which the
 * system deletes again when its only handle closes.
 */
#include "platform/FolderAccess.h"

#include "platform/windows/WindowsErrors.h"

#include <QDir>
#include <QRandomGenerator>

#include <windows.h>

namespace quillmar::platform {

bool MayCreateFilesIn(const QString& folder)
{
    // The random base-36 name keeps CREATE_NEW from meeting an existing file.
    const QString probe = QDir(folder).filePath(
        QStringLiteral(".qm%1.probe").arg(QRandomGenerator::global()->generate64(), 0, 36));
    const std::wstring name = WindowsErrors::widePath(probe);
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

} // namespace quillmar::platform
