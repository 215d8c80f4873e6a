#include "engine/JobRunner.h"

#include "core/Indicators.h"
#include "core/JobCheckpoint.h"
#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "engine/JobServices.h"
#include "engine/JournalledSpooler.h"
#include "engine/PrintJournal.h"
#include "engine/SlotJobRequest.h"
#include "output/FormattedPrinter.h"
#include "output/RawPrinter.h"
#include "platform/FailureWords.h"
#include "platform/SpoolDirectory.h"

#include <QFileInfo>

namespace quillmar::engine {

JobRunner::JobRunner(PrintJournal& journal)
    : m_journal(journal)
    , m_outputPaths {
        [](const output::JobRequest& job, const platform::SpoolFile& file, const output::OutputPorts& ports) {
            return output::PrintRaw(job, file, ports);
        },
        [](const output::JobRequest& job, const platform::SpoolFile& file, const output::OutputPorts& ports) {
            return output::PrintFormatted(job, file, ports);
        },
    }
{ }

JobRunner::~JobRunner() = default;

void JobRunner::run(const core::Services& live, int slot, const QString& printer, const QByteArray& name,
    platform::SpoolFile file, std::function<void(const JobResult&)> then, const JobChoice& choice)
{
    if (!m_jobServices)
        m_jobServices = std::make_shared<JobServices>(live);
    output::JobRequest request = SlotJobRequest(live.settings, slot, printer, m_jobServices->escapeTable());
    // A printer chosen for the job puts it on paper, also in a PDF slot.
    if (!choice.printer.isEmpty() && request.mode == core::OutputMode::Pdf)
        request.mode = core::OutputMode::Rtf;
    auto job = std::make_shared<const output::JobRequest>(std::move(request));
    auto result = std::make_shared<JobResult>();
    auto spoolFile = std::make_shared<platform::SpoolFile>(std::move(file));
    // The lamp shows the job thread at work until its end is settled here.
    live.indicators.setActivity(core::Indicators::Activity::Hidden);
    m_jobs.run(
        [this, services = m_jobServices, job, result, spoolFile, slot, name, choice, report = m_progress,
            interval = m_progressMs] {
            // What the output path remarks on the way ("no paper A5; printed on A4") goes
            // with the outcome.
            const core::JobNotes notes;
            const QString fileName = QFileInfo(spoolFile->path()).fileName();
            const core::JobProgress::Scope progress(
                [&report, slot, fileName](const core::JobProgressState& state) {
                    if (report)
                        report(slot, fileName, state);
                },
                interval);
            const platform::FileStamp stamp = spoolFile->stamp();
            // The server's number of the job goes into the journal before its first byte, so
            // that after a crash the next start asks the server instead of printing again.
            JournalledSpooler spooler(services->spooler(), [&](int serverJob, const std::string& to) {
                if (serverJob > 0
                    && !m_journal.recordSending(slot, name, stamp, serverJob, QByteArray::fromStdString(to)))
                    throw platform::ExplainedError(
                        m_journal.failure().toStdString(), m_journal.failure().toStdString());
            });
            spooler.setCopies(choice.copies);
            const output::OutputPorts ports = services->ports(spooler);
            // A file written to while it printed is not handed over as it was read. Only its
            // contents count: a file that lost its name meanwhile (replaced by a new one, whose
            // own job follows) changed its status time, not what was read.
            const core::JobCheckpoint::Scope checkpoint([&] {
                const platform::FileStamp now = spoolFile->current();
                if (now.size != stamp.size || now.modifiedNs != stamp.modifiedNs)
                    throw platform::ExplainedError("Spoolbestand veranderd tijdens het afdrukken",
                        "het bestand veranderde tijdens het afdrukken; de opdracht is ingetrokken en het "
                        "bestand wordt opnieuw afgedrukt zodra het klaar is",
                        platform::ExplainedError::Cause::Changed);
            });
            *result = JobResult::of([&] { return printJob(*job, *spoolFile, ports, choice); });
            result->notes = notes.joined();
            result->pages = progress.state().pages;
            result->written = progress.written();
        },
        [result, &indicators = live.indicators, then = std::move(then)] {
            indicators.setActivity(core::Indicators::Activity::Active);
            then(*result);
        });
}

bool JobRunner::printJob(const output::JobRequest& job, const platform::SpoolFile& file,
    const output::OutputPorts& ports, const JobChoice& choice) const
{
    if (choice.kind == JobChoice::Kind::SavePdf)
        return !output::SaveFormattedPdf(job, file, ports, choice.pdfFile).isEmpty();
    if (job.reportJobs && m_reportJobPrinter && m_reportJobPrinter(job, file, ports))
        return true;
    return printWith(job, file, ports);
}

bool JobRunner::printWith(
    const output::JobRequest& job, const platform::SpoolFile& file, const output::OutputPorts& ports) const
{
    switch (job.mode) {
    case core::OutputMode::Raw:
        return m_outputPaths.raw(job, file, ports);
    case core::OutputMode::Rtf:
    case core::OutputMode::Pdf:
        return m_outputPaths.formatted(job, file, ports);
    case core::OutputMode::None:
        break;
    }
    return false;
}

} // namespace quillmar::engine
