#pragma once

class QString;
class QWidget;

namespace quillmar::reportjobs {
class ReportJobs;
} // namespace quillmar::reportjobs

namespace quillmar::ui {

// The tray menu's "Definiëren van rapportdefinitie": the user picks a job file (a file
// dialog without filter, title or folder), then OpenInDesigner opens it (a layout file by
// itself).
void DefineReportDefinition(QWidget* parent, reportjobs::ReportJobs& jobs);

// Reads a job file in design mode: every report block of it opens the layout designer
// (modal, over parent) on the job's fields and data; saving there writes the block's layout
// file. The file is not tested for being a job first. Errors reading the job are shown to
// the user. Does nothing while a report job or the designer is already running.
void DesignReportJob(QWidget* parent, reportjobs::ReportJobs& jobs, const QString& jobFile);

// Opens a layout file (".qrl") in the designer by itself, with the fields of the last job
// that used it or none; any other file is read as a job, as DesignReportJob does. A file
// that cannot be opened is explained to the user.
void OpenInDesigner(QWidget* parent, reportjobs::ReportJobs& jobs, const QString& file);

// Makes design mode open the layout designer over parent; DesignReportJob does this itself.
void InstallLayoutDesigner(QWidget* parent, reportjobs::ReportJobs& jobs);

} // namespace quillmar::ui
