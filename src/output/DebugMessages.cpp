#include "output/DebugMessages.h"

#include "core/Settings.h"
#include "core/UserMessages.h"

DebugMessages::DebugMessages(Services& services, Clock clock)
    : m_services(services)
    , m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now))
{ }

bool DebugMessages::enabled() const
{
    const auto now = m_clock();
    if (!m_lookedAt || now - *m_lookedAt >= LookInterval) {
        m_enabled = m_services.settings.IsDebug();
        m_lookedAt = now;
    }
    return m_enabled;
}

void DebugMessages::show(const QString& text) const
{
    if (!enabled())
        return;
    m_services.messages.showMessage(text);
    // The user may have changed the file while the message was on screen.
    m_lookedAt.reset();
}
