#pragma once

#include <QObject>
#include <QString>

namespace quillmar::core {
class Settings;
class UserMessages;
} // namespace quillmar::core

namespace quillmar::ui {

// The tray program's entry in the desktop's list of programs that start at login (an XDG
// autostart entry, quillmar.desktop), kept in step with "Automatisch opstarten": written
// when the setting is switched on, removed when it is switched off. The entry starts the
// program on its settings file, which then starts it hidden and running. Loading the
// settings changes nothing; a failure is shown to the user.
class AutoStartEntry : public QObject
{
    Q_OBJECT
public:
    // program: the executable to start; folder: where the entry lives.
    AutoStartEntry(core::Settings& settings, core::UserMessages& messages, QString program,
        QString folder = defaultFolder(), QObject* parent = nullptr);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart without it.
    static QString defaultFolder();
    QString path() const;
    // The entry's contents for the current settings file.
    QByteArray contents() const;

private:
    void apply();

    core::Settings& m_settings;
    core::UserMessages& m_messages;
    QString m_program;
    QString m_folder;
};

} // namespace quillmar::ui
