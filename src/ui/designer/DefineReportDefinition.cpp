/*
 * Routes a file chosen by the user into the layout designer. DefineReportDefinition asks for a
 * file, and OpenInDesigner splits on the ".qrl" extension: layout files go to DesignLayoutFile and
 * anything else goes to DesignReportJob. Both paths check jobs.busy() first, then install the
 * designer step on jobs before starting, so the design session that follows shows a maximized
 * ReportDesigner over parent. Failures reach the user through jobs.messages().
 */
#include "ui/designer/DefineReportDefinition.h"

#include "core/UserMessages.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportJobs.h"
#include "ui/designer/ReportDesigner.h"

#include <QFileDialog>

namespace quillmar::ui {

void InstallLayoutDesigner(QWidget* parent, reportjobs::ReportJobs& jobs)
{
    // The lambda captures parent by value. Each run of the step builds a new designer on the given
    // session, and the step returns only after exec() returns.
    jobs.setDesignStep([parent](reportjobs::DesignSession& session) {
        ReportDesigner designer(session, parent);
        // Maximized is ORed into the current state, so other window-state flags stay as they are.
        designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
        designer.exec();
    });
}

void DefineReportDefinition(QWidget* parent, reportjobs::ReportJobs& jobs)
{
    // Returns silently without showing the file dialog, unlike OpenInDesigner, which explains a
    // busy state.
    if (jobs.busy())
        return;
    const QString file = QFileDialog::getOpenFileName(parent);
    if (!file.isEmpty())
        OpenInDesigner(parent, jobs, file);
}

void OpenInDesigner(QWidget* parent, reportjobs::ReportJobs& jobs, const QString& file)
{
    // The extension test ignores case, so "REPORT.QRL" counts as a layout. A file with no
    // extension is read as a job.
    if (!file.endsWith(QLatin1String(".qrl"), Qt::CaseInsensitive)) {
        DesignReportJob(parent, jobs, file);
        return;
    }
    // The text is built before the busy check so that the check and the ReportJobsBusy handler
    // show the same message.
    const QString busy = QStringLiteral("De layout %1 kan nu niet worden geopend: er wordt een rapport "
                                        "afgedrukt of de rapportontwerper is al geopend. Probeer het zo "
                                        "opnieuw.")
                             .arg(file);
    if (jobs.busy()) {
        jobs.messages().showMessage(busy);
        return;
    }
    // The step is set before DesignLayoutFile runs, so any design session started by that call
    // finds the designer step in place.
    InstallLayoutDesigner(parent, jobs);
    try {
        jobs.DesignLayoutFile(file);
    } catch (const reportjobs::ReportJobsBusy&) {
        jobs.messages().showMessage(busy);
    } catch (const reportjobs::LayoutError& e) {
        jobs.messages().showMessage(
            QStringLiteral("De layout kan niet worden geopend.\n%1").arg(QString::fromStdString(e.what())));
    }
}

void DesignReportJob(QWidget* parent, reportjobs::ReportJobs& jobs, const QString& jobFile)
{
    if (jobs.busy())
        return;
    InstallLayoutDesigner(parent, jobs);
    try {
        jobs.RunReportJob(output::JobRequest {}, jobFile, true);
    } catch (const std::exception& e) {
        // Any std::exception from reading the job is shown with its what() text decoded as UTF-8.
        jobs.messages().showMessage(QString::fromUtf8(e.what()));
    }
}

} // namespace quillmar::ui
