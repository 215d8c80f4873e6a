#pragma once

#include "core/Indicators.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "output/JobRequest.h"
#include "support/TempDir.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quillmar::platform {
class PrintSpooler;
} // namespace quillmar::platform

// Messages kept in a list instead of being shown.
class RecordingMessages : public quillmar::core::UserMessages
{
public:
    void showMessage(const QString& text) override
    {
        shown << text;
        if (onShow)
            onShow(text);
    }
    QStringList shown;
    // Called with each message while it is "on screen", as a user acting meanwhile.
    std::function<void(const QString&)> onShow;
};

// Everything an output path or the engine needs, for one test: settings in a temporary
// folder, indicators, recorded messages, and a print spooler (the system's by default,
// which scripts/test points at the private print server).
struct TestServices
{
    explicit TestServices(std::unique_ptr<quillmar::platform::PrintSpooler> spooler = {});
    ~TestServices();

    quillmar::core::Services services();
    // The job that slot's settings describe for the printer, as the engine makes it; mode in
    // place of the slot's own output mode when given.
    quillmar::output::JobRequest job(
        int slot, const QString& printer = {}, std::optional<quillmar::core::OutputMode> mode = {});
    // The output's ports on these services (the "Debug" flag of the settings file).
    quillmar::output::OutputPorts ports();

    TempDir dir;
    quillmar::core::Settings settings;
    quillmar::core::Indicators indicators;
    RecordingMessages messages;
    std::unique_ptr<quillmar::platform::PrintSpooler> spooler;
};
