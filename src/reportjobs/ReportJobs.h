#pragma once

#include "core/UserMessages.h"
#include "engine/SpoolManager.h"
#include "output/JobRequest.h"
#include "reportjobs/MemTable.h"
#include "reportjobs/ReportLayout.h"

#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

namespace quillmar::platform {
class PrintSpooler;
class SpoolFile;
} // namespace quillmar::platform

namespace quillmar::reportjobs {

// A report job arrived while the report machinery is in use (the layout designer is open).
// The spooler cycle treats it like any failure of a slot: the file stays in its folder and
// is tried again in a later cycle.
class ReportJobsBusy : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the layout designer works on at the end of a report block opened for design.
struct DesignSession
{
    ReportLayout& layout; // the job report's layout; what the designer leaves here stays
    const QString layoutFile; // saving writes here, creating the file when needed
    // Why the layout file could not be loaded; empty when it was loaded or does not exist
    // yet. A file that exists but is no layout must not be overwritten unasked.
    const QString loadError;
    const MemTable& master;
    const MemTable& detail;
    const QString documentName;
    const QString printer; // the report's printer after loading (the layout's own)
    platform::PrintSpooler& spooler;
};

// The job report and everything it works with, one set for the whole program: the master
// and detail tables, the report's layout, printer and document name. Report-definition
// jobs are printed through it (on the job thread); design mode opens the layout designer on
// it (on the window's thread). Only one job uses it at a time.
class ReportJobs
{
public:
    // Layout names without a folder are looked up in userFolder (the settings file's folder)
    // first, then in programFolder (by default ProgramLayoutFolder of the executable's
    // folder), whose layouts are copied into userFolder where none of their name is yet.
    // The designer and the jobs given no ports of their own work with ports.
    ReportJobs(output::OutputPorts ports, QString userFolder, QString programFolder = {});

    // Whether the file begins with "{RBUILDER:" (read access is enough). Throws JobReadError when the file
    // cannot be opened or read.
    static bool IsReportJob(const QString& path);
    static bool IsReportJob(const platform::SpoolFile& file);

    // The spooler cycle's entry: false when the file is no report job, holds no report
    // block, or a layout of it could not be loaded (the caller then prints the file its own
    // way); true when every report block was printed, or written as a PDF file into the
    // slot's PDF folder when the slot's output mode is "PDF-bestand". Throws on reading and printing errors,
    // and ReportJobsBusy while the designer is open.
    bool PrintReportJob(const output::JobRequest& job, const QString& path);
    bool PrintReportJob(const output::JobRequest& job, const platform::SpoolFile& file);
    // The same with the ports of the job thread.
    bool PrintReportJob(
        const output::JobRequest& job, const platform::SpoolFile& file, const output::OutputPorts& ports);

    // Reads a job and prints every report block (design false) or opens the designer on
    // it (design true). The job's slot names the print jobs.
    bool RunReportJob(const output::JobRequest& job, const QString& path, bool design);
    bool RunReportJob(const output::JobRequest& job, const platform::SpoolFile& file, bool design);

    // Opens the designer on a layout file by itself, not through a job. It shows the fields
    // of the last job when that job used this layout (its records are gone when a job ends),
    // else none. Throws LayoutError when the file cannot be read as a layout, and
    // ReportJobsBusy while a job or the designer uses the set.
    void DesignLayoutFile(const QString& path);

    // What opens the layout designer in design mode; returns when the designer closes.
    using DesignStep = std::function<void(DesignSession&)>;
    void setDesignStep(DesignStep step) { m_designStep = std::move(step); }

    // True while a job uses the set; report jobs that the cycle finds then wait.
    bool busy() const { return m_busy; }
    bool designerOpen() const { return m_designerOpen; }

    // The state the last report block left.
    const ReportLayout& layout() const { return m_layout; }
    QString layoutFile() const { return m_layoutFile; }
    QString printer() const { return m_printer; }
    QString documentName() const { return m_documentName; }
    const MemTable& master() const { return m_master; }
    const MemTable& detail() const { return m_detail; }
    core::UserMessages& messages() const { return m_ports.messages; }

private:
    bool runReportJob(const output::JobRequest& job, platform::PrintSpooler& spooler,
        const platform::SpoolFile& file, bool design);
    bool reportStep(const output::JobRequest& job, platform::PrintSpooler& spooler,
        const std::string& layoutName, bool design);
    QString layoutPathOf(const std::string& layoutName) const;
    void copyExampleLayouts() const;

    output::OutputPorts m_ports;
    QString m_programFolder;
    QString m_userFolder; // the settings file's folder
    MemTable m_master;
    MemTable m_detail;
    ReportLayout m_layout;
    QString m_layoutFile;
    QString m_jobPath;
    QByteArray m_jobName; // the job file's name as bytes (SpoolFile::nameBytes)
    int m_reports = 0; // report blocks of the job in hand that reached their report step
    QString m_printer;
    QString m_documentName = QStringLiteral("Quillmar manager spooler 0");
    DesignStep m_designStep;
    std::atomic_bool m_busy = false;
    std::atomic_bool m_designerOpen = false;
};

// The seam of the spooler cycle: prints report-definition jobs through jobs.
engine::SpoolManager::ReportJobPrinter makeReportJobPrinter(ReportJobs& jobs);

// The layout file a job's layout name stands for: a name without a folder part (none of
// "\\", ":" and "/") lies in programFolder; an empty name leaves programFolder itself, which
// no layout can be loaded from. Where the separator is "/", DOS backslashes become slashes.
// The name's bytes are read as windows-1252, like every text of a job.
QString LayoutPathOf(const std::string& layoutName, const QString& programFolder);

// The folder of the layouts that come with a program in programFolder.
QString ProgramLayoutFolder(const QString& programFolder);

} // namespace quillmar::reportjobs
