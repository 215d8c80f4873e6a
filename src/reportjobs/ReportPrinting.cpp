#include "reportjobs/ReportPrinting.h"

#include "core/OutputNotes.h"
#include "output/PaperJob.h"
#include "platform/PrintSpooler.h"
#include "reportjobs/ReportPdf.h"

#include <algorithm>
#include <cmath>

namespace quillmar::reportjobs {

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;

// The printer's paper named like the layout's paper, else one of the same size.
std::string matchingPaperId(const std::vector<platform::Paper>& papers, const LayoutPageSetup& page)
{
    for (const platform::Paper& paper : papers) {
        if (QString::fromStdString(paper.name).compare(page.paper, Qt::CaseInsensitive) == 0)
            return paper.id;
    }
    const double w = page.size.width() * PointsPerMm;
    const double h = page.size.height() * PointsPerMm;
    constexpr double tolerance = 3; // points, about 1 mm
    for (const platform::Paper& paper : papers) {
        if (std::abs(paper.widthPt - w) <= tolerance && std::abs(paper.heightPt - h) <= tolerance)
            return paper.id;
    }
    return {};
}

} // namespace

std::string ChooseReportPrinter(
    platform::PrintSpooler& spooler, const std::string& jobPrinter, const LayoutPageSetup& page)
{
    const std::vector<std::string> installed = spooler.printerNames();
    const auto known = [&](const std::string& name) {
        return !name.empty() && std::find(installed.begin(), installed.end(), name) != installed.end();
    };
    if (known(jobPrinter))
        return jobPrinter;
    if (!page.printer.isEmpty())
        return page.printer.toStdString();
    const std::string fallback = spooler.defaultPrinterName();
    return fallback.empty() ? jobPrinter : fallback;
}

void PrintReport(platform::PrintSpooler& spooler, const ReportLayout& layout, const ReportValues& values,
    const std::string& printer, const std::string& jobName)
{
    // The pages take the way of every page laid out for paper (a PDF job on the print server,
    // or painted through a Windows printer's driver); a failure on the way cancels the job.
    output::PageSetup setup;
    setup.printer = QString::fromStdString(printer);
    setup.documentName = QString::fromStdString(jobName);
    output::RequirePaperPrinter(spooler, setup.printer);
    const std::vector<platform::Paper> papers = spooler.papers(printer);
    setup.paperId = matchingPaperId(papers, layout.page);
    // The pages are landscape-shaped already; saying so lets the server choose the paper's
    // feed direction as it does for formatted spool files.
    setup.landscape = layout.page.landscape;
    output::PrintPagesOnPaper(spooler, setup, ReportPages(layout, values), setup.documentName);
    // A printer that names no papers (a raw queue) gets the layout's page as it is; one that
    // lacks the layout's paper prints on its default paper, the page fitted onto it.
    if (setup.paperId.empty() && !papers.empty()) {
        const QString paper = layout.page.paper.isEmpty()
            ? QStringLiteral("van %1 × %2 mm").arg(layout.page.size.width()).arg(layout.page.size.height())
            : QStringLiteral("\"%1\"").arg(layout.page.paper);
        core::NoteOutput(
            QStringLiteral("%1: printer %2 biedt geen papier %3; afgedrukt op het standaardpapier van de "
                           "printer")
                .arg(setup.documentName, setup.printer, paper));
    }
}

} // namespace quillmar::reportjobs
