#include "engine/JobRunner.h"

#include "core/JobCheckpoint.h"
#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "engine/JobServices.h"
#include "engine/JournalledSpooler.h"
#include "engine/PrintJournal.h"
#include "output/FormattedPrinter.h"
#include "output/RawPrinter.h"
#include "platform/FailureWords.h"
#include "platform/SpoolDirectory.h"

#include <QFileInfo>

JobRunner::JobRunner(PrintJournal& journal)
    : m_journal(journal)
    , m_outputPaths {
        [](Services& s, const QString& printer, const SpoolFile& file, int slot) {
            return PrintRaw(s, printer, file, slot);
        },
        [](Services& s, const QString& printer, const SpoolFile& file, int slot, bool pdf) {
            return PrintFormatted(s, printer, file, slot, pdf);
        },
    }
{ }

JobRunner::~JobRunner() = default;

void JobRunner::run(const Services& live, int slot, const QString& printer, const QByteArray& name,
    SpoolFile file, std::function<void(const JobResult&)> then, const JobChoice& choice)
{
    if (!m_jobServices)
        m_jobServices = std::make_shared<JobServices>(live);
    auto result = std::make_shared<JobResult>();
    auto spoolFile = std::make_shared<SpoolFile>(std::move(file));
    m_jobs.run(
        [this, services = m_jobServices, result, spoolFile, printer, slot, name, choice, report = m_progress,
            interval = m_progressMs] {
            // What the output path remarks on the way ("no paper A5; printed on A4") goes
            // with the outcome.
            const JobNotes notes;
            const QString fileName = QFileInfo(spoolFile->path()).fileName();
            const JobProgress::Scope progress(
                [&report, slot, fileName](const JobProgressState& state) {
                    if (report)
                        report(slot, fileName, state);
                },
                interval);
            const FileStamp stamp = spoolFile->stamp();
            // The server's number of the job goes into the journal before its first byte, so
            // that after a crash the next start asks the server instead of printing again.
            JournalledSpooler spooler(services->services().spooler, [&](int job, const std::string& to) {
                if (job > 0
                    && !m_journal.recordSending(slot, name, stamp, job, QByteArray::fromStdString(to)))
                    throw ExplainedError(
                        m_journal.failure().toStdString(), m_journal.failure().toStdString());
            });
            spooler.setCopies(choice.copies);
            Services jobServices { services->services().settings, services->services().indicators,
                services->services().messages, spooler };
            // A file written to while it printed is not handed over as it was read. Only its
            // contents count: a file that lost its name meanwhile (replaced by a new one, whose
            // own job follows) changed its status time, not what was read.
            const JobCheckpoint::Scope checkpoint([&] {
                const FileStamp now = spoolFile->current();
                if (now.size != stamp.size || now.modifiedNs != stamp.modifiedNs)
                    throw ExplainedError("Spoolbestand veranderd tijdens het afdrukken",
                        "het bestand veranderde tijdens het afdrukken; de opdracht is ingetrokken en het "
                        "bestand wordt opnieuw afgedrukt zodra het klaar is",
                        ExplainedError::Cause::Changed);
            });
            *result = JobResult::of([&] { return printJob(jobServices, printer, *spoolFile, slot, choice); });
            result->notes = notes.joined();
            result->pages = progress.state().pages;
            result->written = progress.written();
        },
        [result, then = std::move(then)] { then(*result); });
}

bool JobRunner::printJob(Services& services, const QString& printer, const SpoolFile& file, int slot,
    const JobChoice& choice) const
{
    if (choice.kind == JobChoice::Kind::SavePdf)
        return !SaveFormattedPdf(services, file, slot, choice.pdfFile).isEmpty();
    // A printer chosen for the job puts it on paper, also in a PDF slot.
    const SpoolerSlot* s = services.settings.slot(slot);
    if (!choice.printer.isEmpty() && s && s->outputMode() == OutputMode::Pdf)
        return m_outputPaths.formatted(services, printer, file, slot, false);
    if (services.settings.GetUseReport() && m_reportJobPrinter
        && m_reportJobPrinter(services, printer, file, slot))
        return true;
    return printWith(services, printer, file, slot);
}

bool JobRunner::printWith(Services& services, const QString& printer, const SpoolFile& file, int slot) const
{
    const SpoolerSlot* s = services.settings.slot(slot);
    if (!s)
        return false;
    switch (s->outputMode()) {
    case OutputMode::Raw:
        return m_outputPaths.raw(services, printer, file, slot);
    case OutputMode::Rtf:
        return m_outputPaths.formatted(services, printer, file, slot, false);
    case OutputMode::Pdf:
        return m_outputPaths.formatted(services, printer, file, slot, true);
    case OutputMode::None:
        break;
    }
    return false;
}
