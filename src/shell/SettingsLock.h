#pragma once

#include "platform/HeldName.h"

#include <QLocalServer>
#include <QString>

// One manager per settings file: two managers on the same settings would watch the same
// folders and print files twice. The lock is a listening socket in the abstract namespace
// named after the settings file's full path, whoever runs it (tray program or headless,
// any user, any executable name); it vanishes with the process, so a crash leaves no
// stale lock behind, and binding is atomic, so of two simultaneous starts one wins. On
// Windows a named mutex of the same name holds the lock (see HeldName).
class SettingsLock
{
public:
    explicit SettingsLock(const QString& settingsFile);

    // True when this process now holds the lock; false when another manager holds it.
    bool claim();
    // The message for the user when the claim failed.
    QString refusal() const;

private:
    QString m_settingsFile;
    QString m_name;
    HeldName m_held;
    QLocalServer m_server;
};
