#pragma once

#include "core/Indicators.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "core/UserMessages.h"
#include "platform/PrinterFactsCache.h"

#include <memory>

// What a job on the job thread works with in place of the window's own services: a copy of
// the settings as they were when the cycle began (the window may edit the originals
// meanwhile), with the escape-code table as a value (the job never touches the settings
// file), indicators and messages that reach the window through its event loop, and the print
// spooler itself (its adapters keep no state between calls, so any thread may use it) behind a
// cache of the printers' papers: made once per cycle, it asks the print server about each
// printer once for all the cycle's files.
class JobServices
{
public:
    // Made on the thread of the services it copies.
    explicit JobServices(const Services& live);
    JobServices(const JobServices&) = delete;
    JobServices& operator=(const JobServices&) = delete;

    Services& services() { return m_services; }

private:
    // Shows each message on the window's thread and waits until it was seen there, or until
    // the job is called off.
    class ForwardedMessages : public UserMessages
    {
    public:
        ForwardedMessages(UserMessages& live, QObject* context);
        void showMessage(const QString& text) override;

    private:
        UserMessages& m_live;
        QObject* m_context;
    };

    std::unique_ptr<Settings> m_settings;
    Indicators m_indicators;
    ForwardedMessages m_messages;
    PrinterFactsCache m_spooler;
    Services m_services;
};
