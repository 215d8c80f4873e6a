#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

namespace quillmar::shell {

// One running copy per executable (and user): the first start listens under a name made
// from the executable's file name; a later start finds it listening, asks it to bring its
// window up, and ends. Only copies of the same user talk to each other: another user can
// neither take the name nor receive the request.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first; false when another copy runs (it has been asked
    // to show its window).
    bool claim();
    // Called in the first copy when a later start asks for its window.
    void onRaiseRequested(std::function<void()> raise) { m_raise = std::move(raise); }
    // A file that a later start asks the running copy to open (a layout, in the designer),
    // given before claim(); the first copy hears it after the request for its window.
    void setFileToOpen(const QString& file) { m_fileToOpen = file; }
    void onOpenRequested(std::function<void(const QString&)> open) { m_open = std::move(open); }

private:
    bool askRunningCopyToRaise();
    bool claimInFolder();
    bool listen();
    void acceptConnections();

    QString m_name;
    QString m_folder; // the user's private runtime folder, if there is one
    int m_lock = -1;
    bool m_foreignHolder = false; // another user listens under the name
    QLocalServer m_server;
    std::function<void()> m_raise;
    QString m_fileToOpen;
    std::function<void(const QString&)> m_open;
    void* m_detectionMutex = nullptr; // Windows only
};

// The program-wide named mutex that Windows tools may look for; held until the process ends.
void holdProgramMutex();

} // namespace quillmar::shell
