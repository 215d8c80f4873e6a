/*
 * Produces a report as PDF by two routes. ReportPages plans the pages and lays each one out in
 * points for output's own PDF writer. WriteReportPdf streams those pages into a sink, and
 * RenderReportPdf collects them in memory. RenderReportPdfWithQt instead paints every item through
 * PaintItem onto Qt's QPdfWriter, giving a second rendering of the same planned pages.
 */
#include "reportjobs/ReportPdf.h"

#include "reportjobs/PagePlan.h"
#include "reportjobs/ReportPageLayout.h"
#include "reportjobs/ReportPainter.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace quillmar::reportjobs {

QPageLayout PageLayoutOf(const LayoutPageSetup& page)
{
    // FuzzyMatch lets a size close to a standard paper be treated as that standard paper.
    const QPageSize size(page.size, QPageSize::Millimeter, page.paper, QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
        QPageLayout::Millimeter);
}

output::PageProducer ReportPages(const ReportLayout& layout, const ReportValues& values, QDate date)
{
    // layout and values are captured by reference, so both must outlive every call of the
    // producer; date is captured by copy.
    return [&layout, &values, date](output::FontCollection& fonts, const output::PageLayout::PageSink& sink) {
        ReportPageLayout pageLayout(layout, fonts);
        // All pages are planned before the first one is laid out, so each page already knows the
        // page count that "{pages}" shows.
        const std::vector<PlannedPage> pages = PlanPages(layout, values.detailCount());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const PageContext context { static_cast<int>(i) + 1, static_cast<int>(pages.size()), date };
            // layOut reuses one page's storage, so the sink must be done with each page before the
            // next one is laid out.
            sink(pageLayout.layOut(pages[i], values, context));
        }
    };
}

void WriteReportPdf(const ReportLayout& layout, const ReportValues& values, const QString& title,
    const output::PdfWriter::Sink& sink, QDate date)
{
    output::WritePdfDocument(ReportPages(layout, values, date), title, sink);
}

QByteArray RenderReportPdf(
    const ReportLayout& layout, const ReportValues& values, const QString& title, QDate date)
{
    QByteArray pdf;
    // Each chunk the writer hands over is appended, so the array ends up holding the whole
    // document.
    WriteReportPdf(
        layout, values, title,
        [&pdf](const char* data, std::size_t size) { pdf.append(data, static_cast<qsizetype>(size)); }, date);
    return pdf;
}

QByteArray RenderReportPdfWithQt(
    const ReportLayout& layout, const ReportValues& values, const QString& title, QDate date)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 1200 dots per inch, items are placed at about 47.2 pixels per millimetre.
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quillmar"));
        writer.setPageLayout(PageLayoutOf(layout.page));
        const std::vector<PlannedPage> pages = PlanPages(layout, values.detailCount());
        QPainter painter;
        // If painting cannot start on the writer, the failure is reported as a runtime_error.
        if (!painter.begin(&writer))
            throw std::runtime_error("Het rapport kan niet als PDF worden opgemaakt");
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // The writer opens the first page itself; every later page needs newPage.
            if (i > 0)
                writer.newPage();
            const PageContext context { static_cast<int>(i) + 1, static_cast<int>(pages.size()), date };
            // Every item through QPainter's own text shaping, as the designer draws it.
            const double pxPerMm = painter.device()->logicalDpiX() / 25.4;
            for (const PlacedBand& placed : pages[i].bands) {
                for (const LayoutItem& item : layout.band(placed.kind).items) {
                    // The band's origin is the left margin across and the band's planned top down,
                    // both in millimetres. The band's record decides which detail record its
                    // fields show.
                    PaintItem(painter, item, ItemText(item, values, placed.record, context), layout.folder,
                        QPointF(layout.page.margins.left(), placed.top), pxPerMm);
                }
            }
        }
        // Ending the painter finishes the document in the buffer, before the writer leaves scope
        // and the bytes are returned.
        painter.end();
    }
    return pdf;
}

} // namespace quillmar::reportjobs
