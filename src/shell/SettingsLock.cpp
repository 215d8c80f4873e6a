#include "shell/SettingsLock.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

QString fullPath(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

SettingsLock::SettingsLock(const QString& settingsFile)
    : m_settingsFile(fullPath(settingsFile))
    , m_name(QStringLiteral("quillmar-settings-")
          + QString::fromLatin1(
              QCryptographicHash::hash(m_settingsFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(32)))
    , m_held(m_name)
{
#ifdef Q_OS_LINUX
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
#endif
}

bool SettingsLock::claim()
{
    if (!m_held.claim())
        return false;
    if (m_server.listen(m_name))
        return true;
    // Any failure other than "in use" says nothing about other managers.
    return m_server.serverError() != QAbstractSocket::AddressInUseError;
}

QString SettingsLock::refusal() const
{
    return QStringLiteral("Er draait al een printmanager met de instellingen %1; deze start stopt")
        .arg(m_settingsFile);
}
