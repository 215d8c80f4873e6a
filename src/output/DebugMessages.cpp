#include "output/DebugMessages.h"

#include "core/Settings.h"
#include "core/UserMessages.h"

DebugMessages::DebugMessages(Services& services)
    : m_services(services)
    , m_enabled(services.settings.IsDebug())
{ }

void DebugMessages::show(const QString& text) const
{
    if (m_enabled)
        m_services.messages.showMessage(text);
}
