#include "output/PaperJob.h"

#include "core/OutputNotes.h"
#include "output/PagePainter.h"
#include "output/PaperFit.h"
#include "platform/PrintSpooler.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace quillmar::output {

// On Windows the pages are painted through the printer's own driver, as every Windows program
// prints: the same glyphs in the same places as in the PDF, on the slot's paper, paper source
// and orientation, which the driver gets in its device settings. Papers and paper sources are
// the Windows numbers that the printer lists name (DMPAPER_..., DMBIN_...). When the driver
// uses another paper than the pages were laid out for (the printer lacks theirs), each page is
// placed on it as the print server places a PDF page on its default paper on Linux: made
// smaller to fit when it is larger, in the middle, and the job's notes say so.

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

// The paper the driver prints on, as it lies (turned for landscape), and the part of it the
// printer reaches, in points from the paper's corner.
struct DevicePaper
{
    QString name;
    QSizeF size;
    QRectF printable;
};

// Asks the driver itself, on an information context with the job's paper (none: the driver's
// default) and orientation, as the job's device context gets them; Qt's own idea of the page
// may be empty when the driver lists no papers. Without an answer, Qt's page layout serves.
DevicePaper PaperOf(const QPrinter& printer, const PageSetup& setup, int paperId)
{
    std::wstring name = printer.printerName().toStdWString();
    HANDLE handle = nullptr;
    std::vector<char> settings;
    if (OpenPrinterW(name.data(), &handle, nullptr)) {
        const LONG size = DocumentPropertiesW(nullptr, handle, name.data(), nullptr, nullptr, 0);
        if (size > static_cast<LONG>(sizeof(DEVMODEW))) {
            settings.resize(static_cast<std::size_t>(size));
            if (DocumentPropertiesW(nullptr, handle, name.data(),
                    reinterpret_cast<DEVMODEW*>(settings.data()), nullptr, DM_OUT_BUFFER)
                != IDOK)
                settings.clear();
        }
        ClosePrinter(handle);
    }
    HDC context = nullptr;
    if (!settings.empty()) {
        auto* mode = reinterpret_cast<DEVMODEW*>(settings.data());
        mode->dmFields |= DM_ORIENTATION;
        mode->dmOrientation = setup.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        if (paperId > 0) {
            mode->dmFields |= DM_PAPERSIZE;
            mode->dmPaperSize = static_cast<short>(paperId);
        }
        context = CreateICW(L"WINSPOOL", name.c_str(), nullptr, mode);
    }
    if (context) {
        const double x = GetDeviceCaps(context, LOGPIXELSX) / 72.0;
        const double y = GetDeviceCaps(context, LOGPIXELSY) / 72.0;
        const QSizeF size(
            GetDeviceCaps(context, PHYSICALWIDTH) / x, GetDeviceCaps(context, PHYSICALHEIGHT) / y);
        const QRectF printable(GetDeviceCaps(context, PHYSICALOFFSETX) / x,
            GetDeviceCaps(context, PHYSICALOFFSETY) / y, GetDeviceCaps(context, HORZRES) / x,
            GetDeviceCaps(context, VERTRES) / y);
        DeleteDC(context);
        if (x > 0 && y > 0 && !size.isEmpty()) {
            const QPageSize known(size, QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
            const QString paperName = known.id() == QPageSize::Custom
                ? QStringLiteral("van %1 × %2 mm")
                      .arg(qRound(size.width() * 25.4 / 72))
                      .arg(qRound(size.height() * 25.4 / 72))
                : QPageSize::key(known.id());
            return { paperName, size, printable };
        }
    }
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QRectF full = layout.fullRect();
    return { layout.pageSize().name(), full.size(), full.marginsRemoved(layout.minimumMargins()) };
}

// What the user learns about pages that did not go onto their own paper unchanged.
QString FitNote(const PaperFit& fit, const QString& paper)
{
    if (fit.scale < 1)
        return QStringLiteral("de pagina's zijn verkleind tot %1%, passend op het papier %2 van de printer")
            .arg(qMin(99, qRound(fit.scale * 100)))
            .arg(paper);
    return QStringLiteral("de pagina's zijn in het midden van het papier %1 van de printer gezet").arg(paper);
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
    // A paper Qt does not know by its Windows number leaves the driver's default.
    const int asked = known && paper > 0 && QPageSize::id(paper) != QPageSize::Custom ? paper : 0;
    if (asked)
        printer.setPageSize(QPageSize(QPageSize::id(asked)));
    printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (const std::optional<QPrinter::PaperSource> source = sourceOf(setup.binId))
        printer.setPaperSource(*source);
    printer.setCopyCount(setup.copies);
    if (!setup.sides.empty())
        printer.setDuplex(duplexOf(setup.sides));

    QPainter painter;
    DevicePaper used;
    QString fitNote;
    try {
        FontCollection fonts;
        pages(fonts, [&](const LaidOutPage& page) {
            if (!painter.isActive()) {
                if (!painter.begin(&printer))
                    throw platform::PrintError(platform::PrintErrorText::WriteFailed,
                        "de printer " + setup.printer.toStdString() + " neemt de opdracht niet aan");
                used = PaperOf(printer, setup, asked);
            } else if (!printer.newPage()) {
                throw platform::PrintError(
                    platform::PrintErrorText::WriteFailed, "de printer neemt geen volgende pagina aan");
            }
            // The page is laid out in points from the paper's corner; the device counts in its
            // own dots from the same corner (full page).
            const PaperFit fit = FitPageOnPaper(QSizeF(page.width, page.height), used.size, used.printable);
            if (fitNote.isEmpty() && (fit.scale < 1 || fit.origin.manhattanLength() > 2))
                fitNote = FitNote(fit, used.name);
            painter.save();
            const double scale = printer.resolution() / 72.0;
            painter.scale(scale, scale);
            painter.translate(fit.origin);
            painter.scale(fit.scale, fit.scale);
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
    if (!fitNote.isEmpty())
        core::NoteOutput(title + QStringLiteral(": ") + fitNote);
}

} // namespace quillmar::output
