#pragma once

#include "output/JobRequest.h"
#include "output/PageLayout.h"
#include "output/PdfWriter.h"
#include "platform/FailureWords.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace quillmar::platform {
class PrintSpooler;
class SpoolFile;
class PrintSpooler;
} // namespace quillmar::platform

namespace quillmar::output {

// The PDF file could not be written; the text names the file and the reason.
class OutputFileError : public platform::ExplainedError
{
public:
    using platform::ExplainedError::ExplainedError;
};

// Lays a spool text out in the job's font, paper and orientation and prints it on the
// job's printer, or (mode OutputMode::Pdf) writes it as a PDF file into the job's PDF
// folder. Answers true when the job was accepted whole or the PDF written whole; throws on
// failure.
bool PrintFormatted(const JobRequest& job, const platform::SpoolFile& file, const OutputPorts& ports);
// The same for a file given by its path.
bool PrintFormatted(const JobRequest& job, const QString& path, const OutputPorts& ports);
// Writes the pages of a spool text, laid out as for the job, as a PDF file under pdfFile (or
// a free name beside it; see WriteNewPdfFile) whatever the job's mode. Answers the name
// written; throws on failure.
QString SaveFormattedPdf(
    const JobRequest& job, const platform::SpoolFile& file, const OutputPorts& ports, const QString& pdfFile);
// Hands the pages of a spool text to the sink, laid out exactly as the job lays them out
// for paper and PDF (for a preview), whatever the job's mode. Throws what reading the file
// throws.
void LayOutSpoolPages(const JobRequest& job, const platform::SpoolFile& file, platform::PrintSpooler& spooler,
    FontCollection& fonts, const PageLayout::PageSink& sink);

// Refuses (PrintError, with the reason in words) a printer that would not lay a PDF document
// onto paper but pass its source on to the printer as it is.
void RequirePdfPrinter(platform::PrintSpooler& spooler, const QString& printer);

// The PDF file for a spool file: the PDF folder, a separator, and the spool file's name
// with the extension ".PDF". Given the name's bytes (SpoolFile::nameBytes), the PDF's
// name keeps every one of them (see FileNameText), so SP\xE9.TXT and SP\xE8.TXT give two names.
QString PdfFileName(const QString& pdfFolder, const QString& path, const QByteArray& nameBytes = {});

// Writes a PDF document (produce hands its bytes to the sink) into a new file: under
// fileName when no file of that name is there, else under the first free "name (2).PDF",
// "name (3).PDF", ...; an existing file, or a link there, is never replaced or followed.
// Answers the name written. Throws OutputFileError; no file is left then.
QString WriteNewPdfFile(const QString& fileName, const std::function<void(const PdfWriter::Sink&)>& produce);

} // namespace quillmar::output
