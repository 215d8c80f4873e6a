#pragma once

#include "core/JobProgress.h"
#include "core/Services.h"
#include "engine/JobChoice.h"
#include "engine/JobResult.h"
#include "engine/JobThread.h"
#include "output/JobRequest.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace quillmar::platform {
class SpoolFile;
} // namespace quillmar::platform

namespace quillmar::engine {

class JobServices;
class PrintJournal;

// Runs the print jobs of a cycle on the job thread, one at a time, through the job's output
// mode (a report-definition job first, while "UseReport" is on). Each job is a JobRequest
// made from the slot's settings on the manager's thread when it begins; the jobs of one cycle
// share the escape-code table read for its first job and the printers' answers. The server's
// number of each job goes into the journal before its first byte. The job's end comes back to
// the manager's thread as a JobResult.
class JobRunner
{
public:
    // Prints a file through one output path: true when it went out whole; throws otherwise.
    // Called on the job thread (or the caller's, see printWith).
    using OutputPath = std::function<bool(
        const output::JobRequest& job, const platform::SpoolFile& file, const output::OutputPorts& ports)>;
    // Answers true when the file was a report job and was printed as one. Until one is set,
    // no file is a report job.
    using ReportJobPrinter = OutputPath;
    // The output paths a file is handed to by its job's output mode; raw and formatted
    // (RTF and PDF) printing unless replaced.
    struct OutputPaths
    {
        OutputPath raw;
        OutputPath formatted;
    };

    explicit JobRunner(PrintJournal& journal);
    // Calls the running job off and waits for it; its continuation does not run.
    ~JobRunner();

    void setReportJobPrinter(ReportJobPrinter printer) { m_reportJobPrinter = std::move(printer); }
    void setOutputPaths(OutputPaths paths) { m_outputPaths = std::move(paths); }
    // How far a job has come, at most once per intervalMs: called on the job thread with the
    // slot and the file's name (the receiver takes it to its own thread).
    using ProgressReport
        = std::function<void(int slot, const QString& file, const core::JobProgressState& state)>;
    void setProgressReport(ProgressReport report, int intervalMs)
    {
        m_progress = std::move(report);
        m_progressMs = intervalMs;
    }

    // Prints file (its name in the folder as bytes) for the slot on the job thread, with the
    // activity lamp hidden meanwhile, as the user chose where the slot asks (on paper on the
    // printer, as often as chosen, or as a PDF file); then calls then with the result on this
    // thread, from the event loop.
    void run(const core::Services& live, int slot, const QString& printer, const QByteArray& name,
        platform::SpoolFile file, std::function<void(const JobResult&)> then, const JobChoice& choice = {});
    // The cycle is over: the next job copies the settings anew.
    void endCycle() { m_jobServices.reset(); }
    // Raises the running job's cancel flag; it ends at its next check.
    void cancel() { m_jobs.cancel(); }
    // Waits until the running job has ended and settles it now.
    void finishNow() { m_jobs.finishNow(); }

    // Prints one file on the calling thread through the job's output mode.
    bool printWith(const output::JobRequest& job, const platform::SpoolFile& file,
        const output::OutputPorts& ports) const;

private:
    bool printJob(const output::JobRequest& job, const platform::SpoolFile& file,
        const output::OutputPorts& ports, const JobChoice& choice) const;

    PrintJournal& m_journal;
    ReportJobPrinter m_reportJobPrinter;
    OutputPaths m_outputPaths;
    ProgressReport m_progress;
    int m_progressMs = 250;
    std::shared_ptr<JobServices> m_jobServices;
    // Last, so that it is gone (its job ended) before anything its jobs use.
    JobThread m_jobs;
};

} // namespace quillmar::engine
