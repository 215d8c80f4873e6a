#include "reportjobs/ReportJobs.h"

#include "core/GuardedRead.h"
#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "core/WholeFileWriter.h"
#include "output/FormattedPrinter.h"
#include "platform/PrintSpooler.h"
#include "platform/SpoolDirectory.h"
#include "reportjobs/JobReader.h"
#include "reportjobs/JobText.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportPdf.h"
#include "reportjobs/ReportPrinting.h"
#include "reportjobs/ReportValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <optional>

namespace quillmar::reportjobs {

namespace {

constexpr qint64 ProbeSize = 2048;
// A job is read in pieces of this size, however large it is.
constexpr qint64 JobPieceSize = 64 * 1024;
const QByteArray JobTag = QByteArrayLiteral("{RBUILDER:");

[[noreturn]] void failReading(const platform::SpoolFile& spoolFile, const QString& reason)
{
    throw JobReadError(QStringLiteral("%1: %2").arg(spoolFile.path(), reason).toStdString());
}

// At most limit bytes (all when negative) from the start of the file, read through its
// handle.
QByteArray readJobFile(const platform::SpoolFile& spoolFile, qint64 limit = -1)
{
    QFile file;
    if (!spoolFile.openReader(file))
        failReading(spoolFile, file.errorString());
    QByteArray bytes = limit < 0 ? file.readAll() : file.read(limit);
    if (file.error() != QFileDevice::NoError)
        failReading(spoolFile, file.errorString());
    return bytes;
}

platform::SpoolFile openJobFile(const QString& path)
{
    QString error;
    platform::SpoolFile file = platform::SpoolFile::openPath(path, &error);
    if (!file.isOpen())
        throw JobReadError(QStringLiteral("%1: %2").arg(path, error).toStdString());
    return file;
}

// Deactivates both tables when a job ends, however it ends.
class TablesDeactivated
{
public:
    TablesDeactivated(MemTable& master, MemTable& detail)
        : m_master(master)
        , m_detail(detail)
    { }
    ~TablesDeactivated()
    {
        m_master.close();
        m_detail.close();
    }
    TablesDeactivated(const TablesDeactivated&) = delete;
    TablesDeactivated& operator=(const TablesDeactivated&) = delete;

private:
    MemTable& m_master;
    MemTable& m_detail;
};

class FlagRaised
{
public:
    explicit FlagRaised(std::atomic_bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagRaised() { m_flag = false; }
    FlagRaised(const FlagRaised&) = delete;
    FlagRaised& operator=(const FlagRaised&) = delete;

private:
    std::atomic_bool& m_flag;
};

} // namespace

QString LayoutPathOf(const std::string& layoutName, const QString& programFolder)
{
    QString name = JobTextToString(layoutName);
    const bool hasFolder = name.contains(u'\\') || name.contains(u':') || name.contains(u'/');
    if (QDir::separator() == u'/')
        name.replace(u'\\', u'/');
    if (hasFolder)
        return name;
    return name.isEmpty() ? QDir::cleanPath(programFolder) + u'/' : QDir(programFolder).filePath(name);
}

// Where the layouts that come with the program lie: beside it in a build or an unpacked copy,
// in share/quillmar of the prefix of an installed one (/usr/bin/quillmar: /usr/share/quillmar).
QString ProgramLayoutFolder(const QString& programFolder)
{
    if (!core::Settings::isInstalledFolder(programFolder))
        return programFolder;
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/quillmar"));
}

ReportJobs::ReportJobs(output::OutputPorts ports, QString userFolder, QString programFolder)
    : m_ports(std::move(ports))
    , m_programFolder(programFolder.isEmpty() ? ProgramLayoutFolder(QCoreApplication::applicationDirPath())
                                              : std::move(programFolder))
    , m_userFolder(QFileInfo(userFolder).absoluteFilePath())
{
    copyExampleLayouts();
    // Before the first job the master table is open and the detail table closed, each
    // with only its record-number field.
    m_master.open();
}

// The layouts that come with the program (the example invoice) are copied beside the settings
// file where none of that name lies yet, so that the user edits his own copy and an update of
// the program never replaces it.
void ReportJobs::copyExampleLayouts() const
{
    if (QFileInfo(m_userFolder) == QFileInfo(m_programFolder))
        return;
    const QStringList examples
        = QDir(m_programFolder).entryList({ QStringLiteral("*.qrl") }, QDir::Files | QDir::Readable);
    for (const QString& name : examples) {
        const QString target = QDir(m_userFolder).filePath(name);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        if (const auto bytes = core::ReadGuarded(QDir(m_programFolder).filePath(name), core::LayoutSizeLimit))
            core::WholeFileWriter::writeAll(target, *bytes);
    }
}

// A name without a folder is looked up beside the settings file first, then beside the
// program; one found in neither place belongs beside the settings file, where the designer
// creates it.
QString ReportJobs::layoutPathOf(const std::string& layoutName) const
{
    const QString user = LayoutPathOf(layoutName, m_userFolder);
    const QString program = LayoutPathOf(layoutName, m_programFolder);
    return !QFileInfo::exists(user) && QFileInfo::exists(program) ? program : user;
}

bool ReportJobs::IsReportJob(const QString& path)
{
    return IsReportJob(openJobFile(path));
}

bool ReportJobs::IsReportJob(const platform::SpoolFile& file)
{
    return readJobFile(file, ProbeSize).startsWith(JobTag);
}

bool ReportJobs::PrintReportJob(const output::JobRequest& job, const QString& path)
{
    return PrintReportJob(job, openJobFile(path));
}

bool ReportJobs::PrintReportJob(const output::JobRequest& job, const platform::SpoolFile& file)
{
    return PrintReportJob(job, file, m_ports);
}

bool ReportJobs::PrintReportJob(
    const output::JobRequest& job, const platform::SpoolFile& file, const output::OutputPorts& ports)
{
    if (!IsReportJob(file))
        return false;
    if (m_busy)
        throw ReportJobsBusy("De rapportontwerper is geopend; de rapportopdracht wacht");
    return runReportJob(job, ports.spooler, file, false);
}

bool ReportJobs::RunReportJob(const output::JobRequest& job, const QString& path, bool design)
{
    return RunReportJob(job, openJobFile(path), design);
}

bool ReportJobs::RunReportJob(const output::JobRequest& job, const platform::SpoolFile& file, bool design)
{
    return runReportJob(job, m_ports.spooler, file, design);
}

bool ReportJobs::runReportJob(const output::JobRequest& job, platform::PrintSpooler& spooler,
    const platform::SpoolFile& file, bool design)
{
    // The cycle's jobs run on the job thread, the designer on the window's: one claims the
    // set at a time.
    if (m_busy.exchange(true))
        throw ReportJobsBusy("Er loopt al een rapportopdracht");
    const FlagRaised busy(m_busy);
    // Cleared in reverse order: the file first (read piece by piece below), then the tables.
    const TablesDeactivated deactivated(m_master, m_detail);
    QFile jobFile;
    if (!file.openReader(jobFile))
        failReading(file, jobFile.errorString());
    JobLineReader lines([&](std::string& piece) {
        piece.resize(JobPieceSize);
        const qint64 count = jobFile.read(piece.data(), JobPieceSize);
        if (count < 0 || jobFile.error() != QFileDevice::NoError)
            failReading(file, jobFile.errorString());
        piece.resize(static_cast<std::size_t>(count));
        return count > 0;
    });
    m_jobPath = file.path();
    m_jobName = file.nameBytes();
    // Layouts and images are read only as far as the job's owner could read them himself.
    const core::ReadOnBehalfOf onBehalf(
        design ? std::nullopt : core::ReadOnBehalfOf::ownerToCheckFor(file.stamp().owner));
    // What could not be read is told however the job ends.
    const auto noteRefusals = qScopeGuard([&] {
        if (design)
            return;
        for (const QString& refusal : onBehalf.refusals())
            core::NoteOutput(QStringLiteral("%1: %2; niet gebruikt").arg(file.fileName(), refusal));
    });
    m_reports = 0;

    JobReader reader(m_master, m_detail);
    const bool done = reader.read(
        lines, [&](const std::string& layoutName) { return reportStep(job, spooler, layoutName, design); });
    // A job that made no report is no finished job: the slot prints the file its own way,
    // so that nothing of it is lost.
    if (done && !design && m_reports == 0) {
        core::NoteOutput(
            QStringLiteral("%1: de rapportopdracht bevat geen {EINDERAPPORT} en maakt geen rapport; "
                           "het bestand wordt afgedrukt zoals de spooler het zonder rapport afdrukt")
                .arg(file.fileName()));
        return false;
    }
    return done;
}

void ReportJobs::DesignLayoutFile(const QString& path)
{
    if (m_busy.exchange(true))
        throw ReportJobsBusy("Er loopt al een rapportopdracht of de rapportontwerper is al geopend");
    const FlagRaised busy(m_busy);
    ReportLayout layout = LoadLayoutFile(path);
    const QString file = QFileInfo(path).absoluteFilePath();
    const bool lastJobs = !m_layoutFile.isEmpty()
        && QFileInfo(m_layoutFile).canonicalFilePath() == QFileInfo(file).canonicalFilePath();
    MemTable none;
    none.removeAllFields();
    const FlagRaised open(m_designerOpen);
    DesignSession session { layout, file, QString(), lastJobs ? m_master : none, lastJobs ? m_detail : none,
        m_documentName, layout.page.printer, m_ports.spooler };
    if (m_designStep)
        m_designStep(session);
}

bool ReportJobs::reportStep(const output::JobRequest& job, platform::PrintSpooler& spooler,
    const std::string& layoutName, bool design)
{
    const QString found = layoutPathOf(layoutName);
    // The designer saves beside the settings file, also a layout that came with the program.
    m_layoutFile = design ? LayoutPathOf(layoutName, m_userFolder) : found;
    QString loadError;
    try {
        m_layout = LoadLayoutFile(found);
    } catch (const LayoutError& e) {
        // Printing ends the job: the caller prints the file its own way. The designer
        // goes on with the layout the report already holds.
        if (!design)
            return false;
        if (QFileInfo::exists(found))
            loadError = QString::fromStdString(e.what());
        m_layout.folder = QFileInfo(m_layoutFile).absolutePath();
    }

    m_printer = m_layout.page.printer;
    if (!design) {
        const std::string chosen = ChooseReportPrinter(spooler, job.printer.toStdString(), m_layout.page);
        m_printer = QString::fromStdString(chosen);
    }
    m_documentName = job.documentName();
    ++m_reports;

    if (!design) {
        const TableReportValues values(m_master, m_detail);
        if (job.mode == core::OutputMode::Pdf) {
            output::WriteNewPdfFile(output::PdfFileName(job.pdfFolder, m_jobPath, m_jobName),
                [&](const output::PdfWriter::Sink& sink) {
                    WriteReportPdf(m_layout, values, QFileInfo(m_jobPath).fileName(), sink);
                });
        } else {
            PrintReport(spooler, m_layout, values, m_printer.toStdString(), m_documentName.toStdString());
        }
    } else if (m_designStep) {
        const FlagRaised open(m_designerOpen);
        DesignSession session { m_layout, m_layoutFile, loadError, m_master, m_detail, m_documentName,
            m_printer, m_ports.spooler };
        m_designStep(session);
    }
    return true;
}

engine::SpoolManager::ReportJobPrinter makeReportJobPrinter(ReportJobs& jobs)
{
    return [&jobs](const output::JobRequest& job, const platform::SpoolFile& file,
               const output::OutputPorts& ports) { return jobs.PrintReportJob(job, file, ports); };
}

} // namespace quillmar::reportjobs
