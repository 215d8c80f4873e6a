#include "shell/QuitOnSignal.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <csignal>
#include <windows.h>

namespace quillmar::shell {

namespace {

QuitOnSignal* receiver = nullptr;
std::atomic<int> requests { 0 };

// Windows calls this on a thread of its own for Ctrl+C, Ctrl+Break, the console window being
// closed, logoff and shutdown. The first request ends the event loop cleanly, which waits for a
// job that is being sent; a second one ends the process at once (the spooler drops the unfinished
// job, and the spool file stays).
BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (requests.fetch_add(1) > 0)
        ExitProcess(128 + SIGINT);
    const int signal = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    if (QuitOnSignal* target = receiver) {
        QMetaObject::invokeMethod(
            target,
            [target, signal] {
                Q_EMIT target->received(signal);
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    }
    // Closing the console or ending the session ends the process when this returns: give the
    // event loop the few seconds Windows allows to finish cleanly.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(4000);
    return TRUE;
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject* parent)
    : QObject(parent)
{
    receiver = this;
    requests = 0;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

QuitOnSignal::~QuitOnSignal()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    receiver = nullptr;
}

} // namespace quillmar::shell
