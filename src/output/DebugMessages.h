#pragma once

#include "core/Services.h"

#include <QString>

// The step messages of an output path, shown while the "Debug" flag of the settings is on.
// The flag is read once when the output path starts (reading the settings file for every
// block of a long job would cost more than sending it).
class DebugMessages
{
public:
    explicit DebugMessages(Services& services);
    // Shows the text as a message (and waits until the user has seen it) in debug mode.
    void show(const QString& text) const;
    bool enabled() const { return m_enabled; }

private:
    Services& m_services;
    bool m_enabled;
};
