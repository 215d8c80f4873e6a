#pragma once

#include "core/DebugSwitch.h"
#include "core/Services.h"
#include "core/UserMessages.h"
#include "output/JobRequest.h"
#include "platform/PrinterFactsCache.h"

#include <QString>

#include <string>

namespace quillmar::engine {

// What the jobs of one cycle work with on the job thread besides their requests: the
// escape-code table as the settings file held it when the cycle began (the job never touches
// the settings file), messages that reach the window through its event loop, the "Debug" flag
// read from the settings file on the job thread's own, and the print spooler behind a cache of
// the printers' papers: made once per cycle, it asks the print server about each printer once
// for all the cycle's files and jobs.
class JobServices
{
public:
    // Made on the thread of the live services.
    explicit JobServices(const core::Services& live);
    JobServices(const JobServices&) = delete;
    JobServices& operator=(const JobServices&) = delete;

    const std::string& escapeTable() const { return m_escapeTable; }
    // The ports of a job on the job thread, printing through spooler (the cycle's cached
    // spooler, or one that wraps it).
    output::OutputPorts ports(platform::PrintSpooler& spooler);
    platform::PrintSpooler& spooler() { return m_spooler; }

private:
    // Shows each message on the window's thread and waits until it was seen there, or until
    // the job is called off.
    class ForwardedMessages : public core::UserMessages
    {
    public:
        ForwardedMessages(core::UserMessages& live, QObject* context);
        void showMessage(const QString& text) override;

    private:
        core::UserMessages& m_live;
        QObject* m_context;
    };

    std::string m_escapeTable;
    core::DebugSwitch m_debug;
    ForwardedMessages m_messages;
    platform::PrinterFactsCache m_spooler;
};

} // namespace quillmar::engine
