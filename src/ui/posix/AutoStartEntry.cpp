#include "ui/AutoStartEntry.h"

#include "core/Settings.h"
#include "core/UserMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace quillmar::ui {

namespace {

// One argument of a desktop entry's Exec key. An argument that holds a character the
// format reserves is quoted, with ", `, $ and \ escaped inside the quotes; "%" is doubled.
// The key's value is a string, whose own escapes come first: every backslash is doubled
// once more, and line breaks and tabs are written as \n, \r and \t.
QString execArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`%");
    bool quote = argument.isEmpty();
    QString out;
    for (const QChar c : argument) {
        quote = quote || reserved.contains(c);
        if (c == u'%')
            out += QStringLiteral("%%");
        else if (c == u'"' || c == u'`' || c == u'$')
            out += QStringLiteral("\\\\") + c;
        else if (c == u'\\')
            out += QStringLiteral("\\\\\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return quote ? u'"' + out + u'"' : out;
}

} // namespace

QString AutoStartEntry::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart");
}

QString AutoStartEntry::path() const
{
    return QDir(m_folder).filePath(QStringLiteral("quillmar.desktop"));
}

QByteArray AutoStartEntry::contents() const
{
    const QString settingsFile = QFileInfo(m_settings.iniPath()).absoluteFilePath();
    const QString exec
        = execArgument(m_program) + QStringLiteral(" --settings ") + execArgument(settingsFile);
    return QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Quillmar\n"
        "Comment=Print manager for DOS spool folders, started hidden in the tray\n"
        "Comment[nl]=Printmanager voor DOS-spoolmappen, verborgen gestart in het systeemvak\n"
        "Exec=%1\n"
        "Icon=quillmar\n"
        "Terminal=false\n"
        "NoDisplay=true\n"
        "X-GNOME-Autostart-enabled=true\n")
        .arg(exec)
        .toUtf8();
}

void AutoStartEntry::apply()
{
    // Loading sets the flag without the user asking for a change.
    if (m_settings.FIniLock() > 0)
        return;
    if (!m_settings.GetAutoStart()) {
        if (QFileInfo::exists(path()) && !QFile::remove(path()))
            m_messages.showMessage(QStringLiteral(
                "Automatisch opstarten kan niet worden uitgezet: %1 kan niet worden verwijderd.")
                                       .arg(QDir::toNativeSeparators(path())));
        return;
    }
    const QByteArray wanted = contents();
    QFile current(path());
    if (current.open(QIODevice::ReadOnly) && current.readAll() == wanted)
        return;
    QSaveFile file(path());
    if (!QDir().mkpath(m_folder) || !file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size()
        || !file.commit())
        m_messages.showMessage(
            QStringLiteral("Automatisch opstarten kan niet worden ingesteld: %1 kan niet worden geschreven.")
                .arg(QDir::toNativeSeparators(path())));
}

} // namespace quillmar::ui
