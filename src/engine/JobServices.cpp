/*
 * Gathers what a cycle's jobs need on the job thread, taken from the live services once when the
 * cycle's first job is made. That is the escape-code table, the Debug switch, the spooler with its
 * cached printer facts and the forwarded messages. ForwardedMessages posts each message to the
 * context object's thread and blocks the job thread until it has been shown there. It checks every
 * 50 ms, so that a cancel request ends the wait.
 */
#include "engine/JobServices.h"

#include "core/Indicators.h"
#include "core/JobCancel.h"
#include "core/Settings.h"
#include "engine/SettingsEscapeTable.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quillmar::engine {

JobServices::JobServices(const core::Services& live)
    : m_escapeTable(EnsureEscapeTable(live.settings))
    , m_debug(live.settings.iniPath())
    , m_messages(live.messages, &live.indicators)
    , m_spooler(live.spooler)
{ }

output::OutputPorts JobServices::ports(platform::PrintSpooler& spooler)
{
    // The Debug flag is asked each time the output path wants it, not read once per cycle.
    return { spooler, m_messages, [this] { return m_debug.on(); } };
}

JobServices::ForwardedMessages::ForwardedMessages(core::UserMessages& live, QObject* context)
    : m_live(live)
    , m_context(context)
{ }

void JobServices::ForwardedMessages::showMessage(const QString& text)
{
    // On the context's own thread, waiting for a queued call would block the very loop that must
    // run it, so the message is shown at once.
    if (QThread::currentThread() == m_context->thread()) {
        m_live.showMessage(text);
        return;
    }
    struct Seen
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool seen = false;
    };
    // Shared with the queued call, so that it can still mark the message seen after this function
    // has returned on a cancel.
    const auto seen = std::make_shared<Seen>();
    QMetaObject::invokeMethod(
        m_context,
        [seen, text, &live = m_live] {
            live.showMessage(text);
            {
                const std::lock_guard lock(seen->mutex);
                seen->seen = true;
            }
            seen->changed.notify_all();
        },
        Qt::QueuedConnection);
    // A job called off goes on without waiting for the user (the window may be waiting
    // for the job to end).
    std::unique_lock lock(seen->mutex);
    // The timed wait is what lets a cancel be noticed: nothing notifies this condition variable
    // when the job is called off.
    while (!seen->seen && !core::JobCancel::requested())
        seen->changed.wait_for(lock, std::chrono::milliseconds(50));
}

} // namespace quillmar::engine
