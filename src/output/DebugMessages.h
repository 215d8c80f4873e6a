#pragma once

#include "core/Services.h"

#include <QString>

// The step messages of an output path, shown while the "Debug" flag of the settings is on.
// The flag is asked at every step, so switching it in the file during a long job takes
// effect at the next step (the settings read it again only when the file changed).
class DebugMessages
{
public:
    explicit DebugMessages(Services& services);
    // Shows the text as a message (and waits until the user has seen it) in debug mode.
    void show(const QString& text) const;
    bool enabled() const;

private:
    Services& m_services;
};
