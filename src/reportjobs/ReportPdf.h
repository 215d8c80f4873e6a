#pragma once

#include "output/PaperJob.h"
#include "output/PdfWriter.h"
#include "reportjobs/ReportLayout.h"
#include "reportjobs/ReportValues.h"

#include <QByteArray>
#include <QDate>
#include <QPageLayout>
#include <QString>

namespace quillmar::reportjobs {

// The paper of a layout as Qt describes it: its size (a standard one when it matches),
// orientation and no margins, so that painting starts at the paper's corner.
QPageLayout PageLayoutOf(const LayoutPageSetup& page);

// The report's pages, laid out one by one as the sink takes them: what the PDF writer writes
// and what a printer's driver paints.
output::PageProducer ReportPages(
    const ReportLayout& layout, const ReportValues& values, QDate date = QDate::currentDate());

// Writes the report as a PDF document (fonts embedded as subsets) into the sink, each page
// as soon as it is laid out, so that a report of any length takes the memory of one page
// (beyond its values).
void WriteReportPdf(const ReportLayout& layout, const ReportValues& values, const QString& title,
    const output::PdfWriter::Sink& sink, QDate date = QDate::currentDate());

// The whole report as a PDF document in memory, as WriteReportPdf writes it.
QByteArray RenderReportPdf(const ReportLayout& layout, const ReportValues& values, const QString& title,
    QDate date = QDate::currentDate());

// The same through QPainter and Qt's own PDF writer, every page painted by PaintPage: the
// reference the document above is measured against.
QByteArray RenderReportPdfWithQt(const ReportLayout& layout, const ReportValues& values, const QString& title,
    QDate date = QDate::currentDate());

} // namespace quillmar::reportjobs
