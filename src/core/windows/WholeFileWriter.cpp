/*
 * Carries out the whole-or-nothing write with Win32 calls on paths rebuilt from the folder of
 * m_path. open checks the folder and any file at the name, creates a new file under a random
 * temporary name and wraps its handle in a C runtime descriptor. write sends the bytes,
 * finishWriting flushes and closes the file, and giveName moves it onto its final name with
 * MoveFileEx. Here fail takes a Windows error code, not an errno.
 */
#include "core/WholeFileWriter.h"

#include "platform/windows/WindowsErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quillmar::core {

// On Windows the new file is made with CREATE_NEW in the same folder and takes the name by
// MoveFileEx, which replaces a link at the name itself rather than what it leads to.

namespace {

QString PathIn(const QString& folder, const QByteArray& name)
{
    // The name is decoded back from file-system bytes and joined to the folder, so every step
    // rebuilds the same path.
    return QDir(folder).filePath(QFile::decodeName(name));
}

} // namespace

WholeFileWriter::~WholeFileWriter()
{
    discard();
}

void WholeFileWriter::fail(int errorNumber)
{
    fail(QString::fromStdString(platform::WindowsErrors::words(static_cast<unsigned long>(errorNumber))));
}

void WholeFileWriter::discard()
{
    if (m_fd >= 0) {
        ::_close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.isEmpty()) {
        const std::wstring temp
            = platform::WindowsErrors::widePath(PathIn(QFileInfo(m_path).absolutePath(), m_tempName));
        DeleteFileW(temp.c_str());
    }
    m_tempName.clear();
}

bool WholeFileWriter::open()
{
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    m_name = QFile::encodeName(info.fileName());
    if (m_name.isEmpty()) {
        fail(QStringLiteral("geen bestandsnaam"));
        return false;
    }
    const std::wstring wideFolder = platform::WindowsErrors::widePath(folder);
    const DWORD folderAttributes = GetFileAttributesW(wideFolder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
        fail(static_cast<int>(GetLastError()));
        return false;
    }
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        fail(QStringLiteral("de map bestaat niet"));
        return false;
    }
    // A file there that may not be written is not replaced.
    const std::wstring existing = platform::WindowsErrors::widePath(PathIn(folder, m_name));
    const DWORD attributes = GetFileAttributesW(existing.c_str());
    // Only a read-only file is refused; a folder at the name, or no entry at all, passes.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
        && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        fail(QStringLiteral("toegang geweigerd"));
        return false;
    }

    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD code = ERROR_FILE_EXISTS;
    // CREATE_NEW fails with ERROR_FILE_EXISTS when the random name is taken. Only that error leads
    // to another draw, up to 100; any other error ends the loop and keeps its code for the reason.
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE && code == ERROR_FILE_EXISTS;
         ++attempt) {
        m_tempName = ".qm" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const std::wstring temp = platform::WindowsErrors::widePath(PathIn(folder, m_tempName));
        // Share mode 0 keeps any other handle off the file while it is written;
        // FILE_FLAG_OPEN_REPARSE_POINT stops the open from following a reparse point.
        handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        code = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        m_tempName.clear();
        fail(static_cast<int>(code));
        return false;
    }
    // The descriptor takes over the handle. On failure the handle is closed here, and discard,
    // finding no descriptor, only deletes the file.
    m_fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY);
    if (m_fd < 0) {
        CloseHandle(handle);
        discard();
        fail(QStringLiteral("te veel open bestanden"));
        return false;
    }
    return true;
}

void WholeFileWriter::write(const char* data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_fd));
    while (size > 0) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so bytes go in pieces of at most 1 << 24: 40000000 bytes
        // go as 16777216, 16777216 and 6445568.
        const DWORD piece = static_cast<DWORD>(std::min<qint64>(size, 1 << 24));
        if (!WriteFile(handle, data, piece, &written, nullptr) || written == 0) {
            fail(static_cast<int>(
                written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError()));
            return;
        }
        data += written;
        size -= written;
    }
}

// The new file complete and on disk, closed; false when any step failed.
bool WholeFileWriter::finishWriting()
{
    if (!m_failed && m_fd < 0)
        fail(QStringLiteral("het bestand is niet geopend"));
    // The bytes reach the disk before the file can take its name; the file already has its
    // temporary name, so no naming step follows.
    if (!m_failed && !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(m_fd))))
        fail(static_cast<int>(GetLastError()));
    if (m_fd >= 0) {
        const int closed = ::_close(m_fd);
        m_fd = -1;
        if (closed != 0)
            fail(QStringLiteral("het bestand kan niet worden gesloten"));
    }
    if (m_failed)
        discard();
    return !m_failed;
}

NameTry WholeFileWriter::giveName(const QByteArray& name, bool replace)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    const std::wstring from = platform::WindowsErrors::widePath(PathIn(folder, m_tempName));
    const std::wstring to = platform::WindowsErrors::widePath(PathIn(folder, name));
    // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on disk.
    if (MoveFileExW(from.c_str(), to.c_str(), flags))
        return NameTry::Given;
    const DWORD code = GetLastError();
    if (!replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS))
        return NameTry::Taken;
    fail(static_cast<int>(code));
    return NameTry::Failed;
}

} // namespace quillmar::core
