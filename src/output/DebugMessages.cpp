#include "output/DebugMessages.h"

#include "core/UserMessages.h"

namespace quillmar::output {

DebugMessages::DebugMessages(const OutputPorts& ports, Clock clock)
    : m_ports(ports)
    , m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now))
{ }

bool DebugMessages::enabled() const
{
    const auto now = m_clock();
    if (!m_lookedAt || now - *m_lookedAt >= LookInterval) {
        m_enabled = m_ports.debug && m_ports.debug();
        m_lookedAt = now;
    }
    return m_enabled;
}

void DebugMessages::show(const QString& text) const
{
    if (!enabled())
        return;
    m_ports.messages.showMessage(text);
    // The user may have changed the file while the message was on screen.
    m_lookedAt.reset();
}

} // namespace quillmar::output
