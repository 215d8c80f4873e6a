#pragma once

#include "output/PageLayout.h"
#include "output/PageSetup.h"
#include "output/PdfWriter.h"

#include <QString>

#include <functional>

namespace quillmar::platform {
class PrintSpooler;
} // namespace quillmar::platform

namespace quillmar::output {

// Hands the printed pages of a job to the sink, one by one as they are read.
using PageProducer = std::function<void(FontCollection& fonts, const PageLayout::PageSink& sink)>;

// Lays the pages out straight into a PDF document that goes to the sink, each page as it
// is read: neither the text nor its printed pages pile up.
void WritePdfDocument(const PageProducer& pages, const QString& title, const PdfWriter::Sink& sink);

// Refuses (PrintError, with the reason in words) a printer on which this system cannot put
// laid-out pages, before anything of the job is read.
void RequirePaperPrinter(platform::PrintSpooler& spooler, const QString& printer);

// Puts the pages on paper on the setup's printer, with its paper, paper source, orientation,
// copies and sides, as one job named setup.documentName. On Linux they go to the print
// server as a PDF document; on Windows they are painted through the printer's driver. A
// failure on the way cancels the job and throws PrintError.
void PrintPagesOnPaper(
    platform::PrintSpooler& spooler, const PageSetup& setup, const PageProducer& pages, const QString& title);

} // namespace quillmar::output
