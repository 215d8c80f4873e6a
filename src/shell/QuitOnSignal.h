#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillmar::shell {

// Ends the event loop cleanly when the process receives SIGINT or SIGTERM (on Windows: Ctrl+C,
// Ctrl+Break, the console closing, logoff or shutdown): the handler only passes the request on
// to the event loop, which quits. A second request while the first waits (a long job is being
// sent) ends the process at once.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

Q_SIGNALS:
    void received(int signal);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace quillmar::shell
