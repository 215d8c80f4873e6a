#pragma once

#include "output/JobRequest.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmar::output {

// The step messages of an output path, shown while the "Debug" flag of the settings is on.
// The flag is asked at every step, but the ports' flag (the settings file) is looked at no
// more than once a second (and again right after a message, which waits for the user): switching the flag in
// the file during a long job takes effect within a second, and a job of any size costs a
// handful of looks at the file, not one per block.
class DebugMessages
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds LookInterval { 1 };

    // clock: where the time comes from (a test's own clock); the steady clock by default.
    explicit DebugMessages(const OutputPorts& ports, Clock clock = {});
    // Shows the text as a message (and waits until the user has seen it) in debug mode.
    void show(const QString& text) const;
    bool enabled() const;

private:
    OutputPorts m_ports;
    Clock m_clock;
    mutable std::optional<std::chrono::steady_clock::time_point> m_lookedAt;
    mutable bool m_enabled = false;
};

} // namespace quillmar::output
