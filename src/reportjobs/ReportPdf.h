#pragma once

#include "reportjobs/ReportLayout.h"
#include "reportjobs/ReportValues.h"

#include <QByteArray>
#include <QDate>
#include <QPageLayout>
#include <QString>

// The paper of a layout as Qt describes it: its size (a standard one when it matches),
// orientation and no margins, so that painting starts at the paper's corner.
QPageLayout PageLayoutOf(const LayoutPageSetup& page);

// The whole report as a PDF document (fonts embedded), every page painted by PaintPage.
QByteArray RenderReportPdf(const ReportLayout& layout, const ReportValues& values, const QString& title,
    QDate date = QDate::currentDate());
