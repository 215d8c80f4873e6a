#include "support/TestServices.h"

#include "platform/SystemPrintSpooler.h"

TestServices::TestServices(std::unique_ptr<PrintSpooler> printSpooler)
    : settings(dir.file(QStringLiteral("Quillmar.ini")))
    , spooler(printSpooler ? std::move(printSpooler) : makeSystemPrintSpooler())
{ }

TestServices::~TestServices() = default;

Services TestServices::services()
{
    return Services { settings, indicators, messages, *spooler };
}
