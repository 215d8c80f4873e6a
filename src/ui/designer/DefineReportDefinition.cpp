#include "ui/designer/DefineReportDefinition.h"

#include "core/UserMessages.h"
#include "reportjobs/ReportJobs.h"
#include "ui/designer/ReportDesigner.h"

#include <QFileDialog>

void InstallLayoutDesigner(QWidget* parent, ReportJobs& jobs)
{
    jobs.setDesignStep([parent](DesignSession& session) {
        ReportDesigner designer(session, parent);
        designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
        designer.exec();
    });
}

void DefineReportDefinition(QWidget* parent, ReportJobs& jobs)
{
    if (jobs.busy())
        return;
    const QString file = QFileDialog::getOpenFileName(parent);
    if (!file.isEmpty())
        DesignReportJob(parent, jobs, file);
}

void DesignReportJob(QWidget* parent, ReportJobs& jobs, const QString& jobFile)
{
    if (jobs.busy())
        return;
    InstallLayoutDesigner(parent, jobs);
    try {
        jobs.RunReportJob(QString(), jobFile, true, 0);
    } catch (const std::exception& e) {
        jobs.messages().showMessage(QString::fromUtf8(e.what()));
    }
}
