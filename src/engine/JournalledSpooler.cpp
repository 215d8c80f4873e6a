/*
 * Wraps a print spooler so that each job it starts is announced with the server's job number
 * before any data is written. Each job's finish runs the job's last checkpoint before the real
 * finish. Crash points mark the steps created, sent and closed.
 */
#include "engine/JournalledSpooler.h"

#include "core/JobCheckpoint.h"
#include "engine/CrashPoint.h"

#include <algorithm>

namespace quillmar::engine {

namespace {

class JournalledJob : public platform::PrintJob
{
public:
    explicit JournalledJob(std::unique_ptr<platform::PrintJob> job)
        : m_job(std::move(job))
    { }

    void write(const char* data, std::size_t size) override { m_job->write(data, size); }
    void finish() override
    {
        CrashPoint("sent");
        // A checkpoint that throws, for a file that changed, stops here, before the server gets
        // the job whole.
        core::JobCheckpoint::beforeClose();
        m_job->finish();
        CrashPoint("closed");
    }
    int serverId() const override { return m_job->serverId(); }

private:
    std::unique_ptr<platform::PrintJob> m_job;
};

} // namespace

JournalledSpooler::JournalledSpooler(platform::PrintSpooler& spooler, Announce announce)
    : m_spooler(spooler)
    , m_announce(std::move(announce))
{ }

std::unique_ptr<platform::PrintJob> JournalledSpooler::startJob(
    const std::string& printer, const std::string& jobName, const platform::JobOptions& options)
{
    platform::JobOptions asked = options;
    // For example, a job asking for 2 copies, with the user's choice of 3, asks the server for 6;
    // a request of 0 counts as 1.
    asked.copies = std::max(1, options.copies) * m_copies;
    // Wrapped before the announcement, so that the job handed back runs the checkpoint when it
    // finishes.
    auto job = std::make_unique<JournalledJob>(m_spooler.startJob(printer, jobName, asked));
    // Thrown here, the job is released unfinished: the server withdraws it.
    if (m_announce)
        m_announce(job->serverId(), printer);
    CrashPoint("created");
    return job;
}

} // namespace quillmar::engine
