#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop cleanly when the process receives SIGINT or SIGTERM: the signal
// handler only writes a byte into a pipe, and the event loop reads it and quits. A second
// signal while the first waits (a long job is being sent) ends the process at once.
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
