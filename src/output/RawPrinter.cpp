/*
 * Sends a spool file to a printer as a raw job. PrintRaw first offers the file to
 * PrintSpoolDocument. When that declines, it reads the file through its own handle in runs of
 * BlockSize * BlocksPerRun bytes. RawPrinter repairs the line ends of each block in place and
 * writes the shortened run to the job, and progress is reported by file position. Any failure
 * while reading or writing closes the job without finishing it and rethrows.
 */
#include "output/RawPrinter.h"

#include "core/JobCancel.h"
#include "core/JobProgress.h"
#include "output/DocumentPrinter.h"
#include "output/LineEndRepair.h"
#include "platform/PrintSpooler.h"
#include "platform/SpoolDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace quillmar::output {

namespace {

platform::PrintError SpoolFileError(const QString& path, const QFile& file)
{
    // errno is taken first, before the string building below can change it. When it is 0, the
    // QFile's own message is used instead.
    const int error = errno;
    const std::string name = QDir::toNativeSeparators(path).toStdString();
    return platform::PrintError("Kan spoolbestand " + name + " niet lezen",
        "spoolbestand " + QFileInfo(path).fileName().toStdString() + " kan niet worden gelezen: "
            + (error ? platform::FailureWords::fileError(error) : file.errorString().toStdString()));
}

} // namespace

RawPrinter::RawPrinter(platform::PrintSpooler& spooler, const DebugMessages& debug)
    : m_spooler(spooler)
    , m_debug(debug)
{ }

RawPrinter::~RawPrinter() = default;

void RawPrinter::OpenRawPrinter(const QString& printer, const QString& documentName)
{
    m_job = m_spooler.startJob(printer.toStdString(), documentName.toStdString(), platform::JobOptions {});
}

void RawPrinter::WriteRawBlocks(char* run, qsizetype size)
{
    // Whether messages are on is looked at once a run (a fraction of a second at most), not
    // for every block: a run's blocks show their messages all or none.
    const bool debug = m_debug.enabled();
    // repaired is the write end of the compacted data. Each block's repaired bytes land right
    // after the previous block's, starting at the start of the run, so a repair that shortens a
    // block leaves no gap. repairLineEndsInto answers the new end, and only the bytes up to it are
    // sent.
    char* repaired = run;
    for (qsizetype at = 0; at < size; at += BlockSize) {
        const qsizetype count = std::min(BlockSize, size - at);
        if (debug) {
            m_debug.show(QStringLiteral("BlockRead: %1").arg(count));
            m_debug.show(QStringLiteral("PrintToPrinter"));
        }
        // A cancel is checked once per block, before anything of the run is written to the job.
        core::JobCancel::check();
        repaired = repairLineEndsInto(run + at, run + at + count, repaired);
    }
    m_job->write(run, static_cast<std::size_t>(repaired - run));
}

void RawPrinter::CloseRawPrinter(bool complete)
{
    m_debug.show(QStringLiteral("Close_Printer"));
    // Whatever finish() answers, the job is over afterwards; an unfinished one is cancelled
    // when it is released, so a job that failed half-way never prints half.
    const std::unique_ptr<platform::PrintJob> job = std::move(m_job);
    if (complete && job) {
        core::JobCancel::check();
        job->finish();
    }
}

bool PrintRaw(const JobRequest& job, const QString& path, const OutputPorts& ports)
{
    QString error;
    const platform::SpoolFile file = platform::SpoolFile::openPath(path, &error);
    if (!file.isOpen())
        throw platform::PrintError(QStringLiteral("%1: %2").arg(path, error).toStdString());
    return PrintRaw(job, file, ports);
}

bool PrintRaw(const JobRequest& job, const platform::SpoolFile& spoolFile, const OutputPorts& ports)
{
    const QString path = spoolFile.path();
    const DebugMessages debug(ports);
    debug.show(QStringLiteral("Start printing %1, %2, %3").arg(job.printer, path).arg(job.slot));
    // When PrintSpoolDocument takes the file, printing is done and no raw job is started.
    if (PrintSpoolDocument(job, spoolFile, ports.spooler, false, true)) {
        debug.show(QStringLiteral("Exit PrintFile"));
        return true;
    }

    // Read through the handle the caller opened and checked; read access is all it needs.
    QFile file;
    // errno is cleared so that SpoolFileError reports only an errno set by this open, not one left
    // over from earlier calls.
    errno = 0;
    if (!spoolFile.openReader(file))
        throw SpoolFileError(path, file);

    debug.show(QStringLiteral("OpenPrinter"));
    RawPrinter rawPrinter(ports.spooler, debug);
    rawPrinter.OpenRawPrinter(job.printer, job.documentName());

    try {
        debug.show(QStringLiteral("BlockRead"));
        // One buffer is allocated uninitialised and reused for every run; only the count bytes
        // that were read are passed on.
        QByteArray run(RawPrinter::BlockSize * RawPrinter::BlocksPerRun, Qt::Uninitialized);
        for (;;) {
            const qint64 count = file.read(run.data(), run.size());
            if (count < 0)
                throw SpoolFileError(path, file);
            if (count == 0)
                break;
            rawPrinter.WriteRawBlocks(run.data(), count);
            core::JobProgress::bytes(file.pos(), file.size());
        }
        debug.show(QStringLiteral("BlockRead: 0"));
    } catch (...) {
        debug.show(QStringLiteral("Close_Printer"));
        rawPrinter.CloseRawPrinter(false);
        throw;
    }
    debug.show(QStringLiteral("Close_Printer"));
    rawPrinter.CloseRawPrinter(true);
    file.close();
    debug.show(QStringLiteral("Exit PrintFile"));
    return true;
}

} // namespace quillmar::output
