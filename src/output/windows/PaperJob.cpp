#include "output/PaperJob.h"

#include "output/PagePainter.h"
#include "platform/PrintSpooler.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

namespace quillmar::output {

// On Windows the pages are painted through the printer's own driver, as every Windows program
// prints: the same glyphs in the same places as in the PDF, on the slot's paper, paper source
// and orientation, which the driver gets in its device settings. Papers and paper sources are
// the Windows numbers that the printer lists name (DMPAPER_..., DMBIN_...).

namespace {

// Qt numbers the standard paper sources of Windows (DMBIN_UPPER to DMBIN_FORMSOURCE) its own
// way, and takes a printer's own sources (DMBIN_USER and above) by their Windows number.
std::optional<QPrinter::PaperSource> sourceOf(const std::string& binId)
{
    bool ok = false;
    const int bin = QString::fromStdString(binId).toInt(&ok);
    if (!ok || bin <= 0)
        return std::nullopt;
    if (bin >= 256)
        return static_cast<QPrinter::PaperSource>(bin);
    static const std::pair<int, QPrinter::PaperSource> standard[] = {
        { 1, QPrinter::Upper },
        { 2, QPrinter::Lower },
        { 3, QPrinter::Middle },
        { 4, QPrinter::Manual },
        { 5, QPrinter::Envelope },
        { 6, QPrinter::EnvelopeManual },
        { 7, QPrinter::Auto },
        { 8, QPrinter::Tractor },
        { 9, QPrinter::SmallFormat },
        { 10, QPrinter::LargeFormat },
        { 11, QPrinter::LargeCapacity },
        { 14, QPrinter::Cassette },
        { 15, QPrinter::FormSource },
    };
    for (const auto& [windows, qt] : standard) {
        if (windows == bin)
            return qt;
    }
    return std::nullopt;
}

QPrinter::DuplexMode duplexOf(const std::string& sides)
{
    if (sides == "two-sided-long-edge")
        return QPrinter::DuplexLongSide;
    if (sides == "two-sided-short-edge")
        return QPrinter::DuplexShortSide;
    return sides == "one-sided" ? QPrinter::DuplexNone : QPrinter::DuplexAuto;
}

[[noreturn]] void printerGone(const QString& printer)
{
    throw platform::PrintError(platform::PrintErrorText::PrinterGone,
        "de printer " + printer.toStdString() + " bestaat niet (meer) of is niet bereikbaar");
}

} // namespace

void RequirePaperPrinter(platform::PrintSpooler&, const QString& printer)
{
    // Every Windows printer driver paints pages; only a printer that is not there fails.
    if (!printer.isEmpty() && QPrinterInfo::printerInfo(printer).isNull())
        printerGone(printer);
}

void PrintPagesOnPaper(
    platform::PrintSpooler&, const PageSetup& setup, const PageProducer& pages, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(setup.printer);
    if (!printer.isValid())
        printerGone(setup.printer);
    printer.setDocName(setup.documentName.isEmpty() ? title : setup.documentName);
    printer.setFullPage(true);
    bool known = false;
    const int paper = QString::fromStdString(setup.paperId).toInt(&known);
    if (known && paper > 0 && QPageSize::id(paper) != QPageSize::Custom)
        printer.setPageSize(QPageSize(QPageSize::id(paper)));
    printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (const std::optional<QPrinter::PaperSource> source = sourceOf(setup.binId))
        printer.setPaperSource(*source);
    printer.setCopyCount(setup.copies);
    if (!setup.sides.empty())
        printer.setDuplex(duplexOf(setup.sides));

    QPainter painter;
    try {
        FontCollection fonts;
        pages(fonts, [&](const LaidOutPage& page) {
            if (!painter.isActive()) {
                if (!painter.begin(&printer))
                    throw platform::PrintError(platform::PrintErrorText::WriteFailed,
                        "de printer " + setup.printer.toStdString() + " neemt de opdracht niet aan");
            } else if (!printer.newPage()) {
                throw platform::PrintError(
                    platform::PrintErrorText::WriteFailed, "de printer neemt geen volgende pagina aan");
            }
            // The page is laid out in points from the paper's corner; the device counts in its
            // own dots from the same corner (full page).
            painter.save();
            const double scale = printer.resolution() / 72.0;
            painter.scale(scale, scale);
            PaintPage(painter, page);
            painter.restore();
        });
    } catch (...) {
        if (painter.isActive())
            printer.abort();
        throw;
    }
    if (painter.isActive() && !painter.end())
        throw platform::PrintError(
            platform::PrintErrorText::WriteFailed, "de printer heeft de opdracht niet helemaal ontvangen");
}

} // namespace quillmar::output
