#include "output/DebugMessages.h"

#include "core/Settings.h"
#include "core/UserMessages.h"

DebugMessages::DebugMessages(Services& services)
    : m_services(services)
{ }

bool DebugMessages::enabled() const
{
    return m_services.settings.IsDebug();
}

void DebugMessages::show(const QString& text) const
{
    if (enabled())
        m_services.messages.showMessage(text);
}
