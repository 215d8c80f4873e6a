#include "shell/SettingsLock.h"

#include "core/Settings.h"
#include "platform/windows/WindowsErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace quillmar::shell {

// On Windows the lock is the lock file ".<settings name>.lock" beside the settings (or in the
// state folder), open with a share mode that lets others only read it: while this manager
// runs, no other can open it for writing, and the lock goes with the handle when the process
// ends, however it ends. The file holds the process number and the user, which a second
// start reads to say who holds it. The settings file itself is not held open: a save
// replaces it, and a handle on it would make that replacement fail. Where no lock file can
// be made, a named mutex (made from the settings file's path) is the lock.

struct SettingsLock::Held
{
    HANDLE lockFile = INVALID_HANDLE_VALUE;
    HANDLE mutex = nullptr;

    ~Held()
    {
        if (lockFile != INVALID_HANDLE_VALUE)
            CloseHandle(lockFile);
        if (mutex)
            CloseHandle(mutex);
    }
};

namespace {

QString userName()
{
    wchar_t name[257] {};
    DWORD size = 257;
    return GetUserNameW(name, &size) ? QString::fromWCharArray(name) : QStringLiteral("?");
}

// What the holder wrote into its lock file: "proces N van gebruiker X".
QString holderIn(const std::wstring& path)
{
    const HANDLE file
        = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    char text[256] {};
    DWORD got = 0;
    const bool read = ReadFile(file, text, sizeof text - 1, &got, nullptr);
    CloseHandle(file);
    const QString holder = read ? QString::fromUtf8(text, got).trimmed() : QString();
    return holder.startsWith(QStringLiteral("proces ")) ? holder : QString();
}

} // namespace

SettingsLock::SettingsLock(core::Settings& settings)
    : m_settings(settings)
    , m_settingsFile(settings.iniPath())
    , m_held(std::make_unique<Held>())
{ }

SettingsLock::~SettingsLock()
{
    QObject::disconnect(m_written);
}

SettingsLock::Claim SettingsLock::lockSettingsFile()
{
    return Claim::Impossible;
}

void SettingsLock::settingsWritten() { }

SettingsLock::Claim SettingsLock::lockBeside(const QString& folderPath)
{
    if (m_held->lockFile != INVALID_HANDLE_VALUE)
        return Claim::Taken;
    const QString name = QLatin1Char('.') + QFileInfo(m_settingsFile).fileName() + QStringLiteral(".lock");
    const std::wstring path = platform::WindowsErrors::widePath(QDir(folderPath).filePath(name));
    // A link planted at the name is opened as the link, and passed over.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code != ERROR_SHARING_VIOLATION && code != ERROR_LOCK_VIOLATION)
            return Claim::Impossible;
        refuse(holderIn(path));
        return Claim::Held;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(file, &info) || GetFileType(file) != FILE_TYPE_DISK
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(file);
        return Claim::Impossible;
    }
    const QByteArray holder = QStringLiteral("proces %1 van gebruiker %2\r\n")
                                  .arg(GetCurrentProcessId())
                                  .arg(userName())
                                  .toUtf8();
    DWORD written = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    WriteFile(file, holder.constData(), static_cast<DWORD>(holder.size()), &written, nullptr);
    m_held->lockFile = file;
    return Claim::Taken;
}

bool SettingsLock::claimName()
{
    // Windows compares paths without regard to case.
    const QString key = QDir::toNativeSeparators(QFileInfo(m_settingsFile).absoluteFilePath()).toLower();
    const QString name = QStringLiteral("quillmar-settings-")
        + QString::fromLatin1(
            QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    const std::wstring wide = name.toStdWString();
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        refuse({});
        return false;
    }
    // Any other failure says nothing about other managers.
    m_held->mutex = mutex;
    return true;
}

} // namespace quillmar::shell
