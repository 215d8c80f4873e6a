/*
 * Runs a nested event loop in 10 ms slices, checking the condition between slices, until it holds
 * or the deadline passes.
 */
#include "support/EventLoopWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // One last check counts a condition that came true during the final slice.
        if (deadline.hasExpired())
            return condition();
        spin(10);
    }
    return true;
}

void runEventLoopFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        spin(10);
}
