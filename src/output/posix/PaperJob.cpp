#include "output/PaperJob.h"

#include "output/FormattedPrinter.h"
#include "platform/PrintSpooler.h"

namespace quillmar::output {

// The print server lays PDF documents onto paper (a queue that would pass the PDF on as it
// is, is refused beforehand) and applies paper, paper source and orientation itself.

void RequirePaperPrinter(platform::PrintSpooler& spooler, const QString& printer)
{
    RequirePdfPrinter(spooler, printer);
}

void PrintPagesOnPaper(
    platform::PrintSpooler& spooler, const PageSetup& setup, const PageProducer& pages, const QString& title)
{
    platform::JobOptions options;
    options.documentFormat = "application/pdf";
    options.paperId = setup.paperId;
    options.paperSourceId = setup.binId;
    options.landscape = setup.landscape;
    options.copies = setup.copies;
    options.sides = setup.sides;
    const std::unique_ptr<platform::PrintJob> job
        = spooler.startJob(setup.printer.toStdString(), setup.documentName.toStdString(), options);
    WritePdfDocument(pages, title, [&job](const char* data, std::size_t size) { job->write(data, size); });
    job->finish();
}

} // namespace quillmar::output
