#pragma once

class QWidget;
class ReportJobs;

// The tray menu's "Definiëren van rapportdefinitie": the user picks a job file, which is read
// in design mode, so that every report block of it opens the layout designer on the job's
// fields and data. Errors reading the job are shown to the user. Does nothing while a
// report job or the designer is already running.
void DefineReportDefinition(QWidget* parent, ReportJobs& jobs);

// Makes design mode open the layout designer (modal, over parent); DefineReportDefinition
// does this itself.
void InstallLayoutDesigner(QWidget* parent, ReportJobs& jobs);
