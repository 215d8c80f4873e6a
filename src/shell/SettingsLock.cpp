#include "shell/SettingsLock.h"

#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace quillmar::shell {

// The order of the locks, alike on every system; the files of posix/ and windows/ take them.

void SettingsLock::refuse(const QString& holder)
{
    m_refusal = QStringLiteral("Er draait al een printmanager met de instellingen %1%2; deze start stopt")
                    .arg(QDir::toNativeSeparators(m_settingsFile),
                        holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
}

bool SettingsLock::claim()
{
    const Claim ownFile = lockSettingsFile();
    if (ownFile == Claim::Held)
        return false;
    Claim beside = lockBeside(QFileInfo(m_settingsFile).absolutePath());
    // A service that may only read its settings (in /etc) keeps the lock file in its own state
    // folder, which no other user can write.
    const QString stateFolder = QFileInfo(m_settings.stateFolder()).absoluteFilePath();
    if (beside == Claim::Impossible && stateFolder != QFileInfo(m_settingsFile).absolutePath())
        beside = lockBeside(stateFolder);
    if (beside == Claim::Held)
        return false;
    if (ownFile == Claim::Impossible && beside == Claim::Impossible)
        return claimName();
    m_written
        = QObject::connect(&m_settings, &core::Settings::written, &m_settings, [this] { settingsWritten(); });
    return true;
}

} // namespace quillmar::shell
