#include "ui/AutoStartEntry.h"

#include "core/Settings.h"
#include "core/UserMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quillmar::ui {

// On Windows the entry is the value "Quillmar" under the user's Run key, a command line that
// starts the program on its settings file; the folder is the key.

namespace {

const QString ValueName = QStringLiteral("Quillmar");

// One argument of a Windows command line: in quotes when it holds a blank or is empty.
// Paths hold no quotes, so nothing inside needs escaping.
QString commandArgument(const QString& argument)
{
    const QString native = QDir::toNativeSeparators(argument);
    return native.isEmpty() || native.contains(u' ') || native.contains(u'\t') ? u'"' + native + u'"'
                                                                               : native;
}

} // namespace

QString AutoStartEntry::defaultFolder()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

QString AutoStartEntry::path() const
{
    return m_folder + u'\\' + ValueName;
}

QByteArray AutoStartEntry::contents() const
{
    const QString settingsFile = QFileInfo(m_settings.iniPath()).absoluteFilePath();
    return (commandArgument(m_program) + QStringLiteral(" --settings ") + commandArgument(settingsFile))
        .toUtf8();
}

void AutoStartEntry::apply()
{
    // Loading sets the flag without the user asking for a change.
    if (m_settings.FIniLock() > 0)
        return;
    QSettings key(m_folder, QSettings::NativeFormat);
    if (!m_settings.GetAutoStart()) {
        if (key.contains(ValueName)) {
            key.remove(ValueName);
            key.sync();
            if (key.status() != QSettings::NoError || key.contains(ValueName))
                m_messages.showMessage(QStringLiteral(
                    "Automatisch opstarten kan niet worden uitgezet: %1 kan niet worden verwijderd.")
                                           .arg(path()));
        }
        return;
    }
    const QString wanted = QString::fromUtf8(contents());
    if (key.value(ValueName).toString() == wanted)
        return;
    key.setValue(ValueName, wanted);
    key.sync();
    if (key.status() != QSettings::NoError)
        m_messages.showMessage(
            QStringLiteral("Automatisch opstarten kan niet worden ingesteld: %1 kan niet worden geschreven.")
                .arg(path()));
}

} // namespace quillmar::ui
