/*
 * Windows helpers around file handles. They open an entry itself, deciding the access and sharing,
 * and delete through an open handle. They turn a C runtime descriptor into its handle, and read a
 * file's owner and this process's identifiers as SID text, so callers can compare the two.
 */
#include "platform/windows/FileHandles.h"

#include "platform/windows/WindowsErrors.h"

#include <aclapi.h>
#include <io.h>
#include <sddl.h>
#include <vector>

namespace quillmar::platform {

namespace FileHandles {

HANDLE openEntry(const QString& path, DWORD access, DWORD share)
{
    const std::wstring name = WindowsErrors::widePath(path);
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target;
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all.
    return CreateFileW(name.c_str(), access, share, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool deleteThrough(HANDLE handle)
{
    // With POSIX semantics the name goes at once even while other handles stay open. Where the
    // call fails, the classic disposition deletes the file when the last handle closes.
    FILE_DISPOSITION_INFO_EX posix {};
    posix.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
    // FileDispositionInfoEx (Windows 10 1709), which the headers may not name yet.
    constexpr auto DispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
    if (SetFileInformationByHandle(handle, DispositionEx, &posix, sizeof posix))
        return true;
    FILE_DISPOSITION_INFO classic {};
    classic.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &classic, sizeof classic);
}

HANDLE handleOf(int fd)
{
    // _get_osfhandle gives INVALID_HANDLE_VALUE for a descriptor that is not open.
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The owner of a file or folder, as a security identifier in text; empty where the file
// system keeps no owners (FAT, some network shares).
QString ownerOf(HANDLE handle)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
            &descriptor)
        != ERROR_SUCCESS)
        return {};
    QString text;
    LPWSTR sid = nullptr;
    // owner points into descriptor, so it is converted before descriptor is freed.
    if (owner && ConvertSidToStringSidW(owner, &sid)) {
        text = QString::fromWCharArray(sid);
        LocalFree(sid);
    }
    LocalFree(descriptor);
    return text;
}

QStringList ownSids()
{
    QStringList sids;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return sids;
    // Both the user and the token's default owner are collected, since a file this process created
    // may be owned by either.
    for (const TOKEN_INFORMATION_CLASS kind : { TokenUser, TokenOwner }) {
        DWORD size = 0;
        // The first call only asks for the size; a size of 0 skips this kind.
        GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<char> buffer(size);
        if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size))
            continue;
        // TOKEN_USER and TOKEN_OWNER both begin with the identifier.
        PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                     : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        LPWSTR text = nullptr;
        if (ConvertSidToStringSidW(sid, &text)) {
            sids.append(QString::fromWCharArray(text));
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sids;
}

} // namespace FileHandles

} // namespace quillmar::platform
