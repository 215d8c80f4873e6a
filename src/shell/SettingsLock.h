#pragma once

#include <QMetaObject>
#include <QString>

#include <memory>

namespace quillmar::core {
class Settings;
} // namespace quillmar::core

namespace quillmar::shell {

// One manager per settings file: two managers on the same settings would watch the same
// folders and print files twice. Whoever runs it (tray program or headless, any user, any
// executable name, any path to the file: a hard link, a bind mount, another network
// namespace), a second manager finds the lock held. It consists of two write locks of the
// open file (they vanish with the process, so a crash leaves no stale lock, and of two
// simultaneous starts one wins):
// - on the settings file itself, by its device and inode, taken again on the new file
//   after every save (a save replaces the file); only users who may write the settings can
//   take it;
// - on the file ".<settings name>.lock" beside it (made when missing), which also holds
//   while the settings file is missing or replaced by an editor; only users who may write
//   the settings' folder can make it, and one that belongs to someone else than this
//   program's user or the owner of the folder or of the settings is passed over.
// Users who may only read the settings can hold neither. Where this program itself can take
// neither (a settings file and folder it may only read, as a service's in /etc), the lock file
// lies in the state folder (--state-dir) instead, when that is another folder; only without
// one does it fall back to a name made from the settings file's path (a listening socket).
// On Windows the lock file alone is the lock (see windows/SettingsLock.cpp).
class SettingsLock
{
public:
    explicit SettingsLock(core::Settings& settings);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // True when this process now holds the lock; false when another manager holds it.
    bool claim();
    // The message for the user when the claim failed: the settings file and who holds it.
    QString refusal() const { return m_refusal; }

private:
    enum class Claim { Taken, Held, Impossible };
    // What this system's locks hold open: files, a name.
    struct Held;
    Claim lockSettingsFile();
    Claim lockBeside(const QString& folderPath);
    // The last resort: a name made from the settings file's path.
    bool claimName();
    // After a save, which replaced the settings file by a new one.
    void settingsWritten();
    void refuse(const QString& holder);

    core::Settings& m_settings;
    QString m_settingsFile;
    std::unique_ptr<Held> m_held;
    QString m_refusal;
    QMetaObject::Connection m_written;
};

} // namespace quillmar::shell
