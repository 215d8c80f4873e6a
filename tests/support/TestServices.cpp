/*
 * Builds the services bundle, job requests and output ports over one test's temporary settings
 * file and its spooler.
 */
#include "support/TestServices.h"

#include "engine/SlotJobRequest.h"
#include "platform/SystemPrintSpooler.h"

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

TestServices::TestServices(std::unique_ptr<PrintSpooler> printSpooler)
    : settings(dir.file(QStringLiteral("Quillmar.ini")))
    , spooler(printSpooler ? std::move(printSpooler) : makeSystemPrintSpooler())
{ }

TestServices::~TestServices() = default;

Services TestServices::services()
{
    return Services { settings, indicators, messages, *spooler };
}

JobRequest TestServices::job(int slot, const QString& printer, std::optional<OutputMode> mode)
{
    JobRequest request = SlotJobRequest(settings, slot, printer);
    // Without a mode, the slot's own output mode stands.
    if (mode)
        request.mode = *mode;
    return request;
}

OutputPorts TestServices::ports()
{
    return LiveOutputPorts(services());
}
