#pragma once

#include "core/Services.h"
#include "output/PageLayout.h"
#include "output/PdfWriter.h"
#include "platform/FailureWords.h"

#include <QString>

#include <functional>
#include <stdexcept>

class SpoolFile;

// The PDF file could not be written; the text names the file and the reason.
class OutputFileError : public ExplainedError
{
public:
    using ExplainedError::ExplainedError;
};

// Lays a spool text out in the slot's font, paper and orientation and prints it on the
// printer, or (pdf true) writes it as a PDF file into the slot's PDF folder. Answers true
// when the job was accepted whole or the PDF written whole; throws on failure.
bool PrintFormatted(Services& services, const QString& printer, const SpoolFile& file, int slot, bool pdf);
// The same for a file given by its path.
bool PrintFormatted(Services& services, const QString& printer, const QString& path, int slot, bool pdf);
// Writes the pages of a spool text, laid out as for the slot, as a PDF file under pdfFile
// (or a free name beside it; see WriteNewPdfFile). Answers the name written; throws on failure.
QString SaveFormattedPdf(Services& services, const SpoolFile& file, int slot, const QString& pdfFile);
// Hands the pages of a spool text to the sink, laid out exactly as the job for the slot on
// the printer lays them out (for a preview). Throws what reading the file throws.
void LayOutSpoolPages(Services& services, const QString& printer, const SpoolFile& file, int slot,
    FontCollection& fonts, const PageLayout::PageSink& sink);

class PrintSpooler;

// Refuses (PrintError, with the reason in words) a printer that would not lay a PDF document
// onto paper but pass its source on to the printer as it is.
void RequirePdfPrinter(PrintSpooler& spooler, const QString& printer);

// The PDF file for a spool file: the slot's PDF folder, a separator, and the spool file's
// name with the extension ".PDF". Given the name's bytes (SpoolFile::nameBytes), the PDF's
// name keeps every one of them (see FileNameText), so SP\xE9.TXT and SP\xE8.TXT give two names.
QString PdfFileName(Services& services, const QString& path, int slot, const QByteArray& nameBytes = {});

// Writes a PDF document (produce hands its bytes to the sink) into a new file: under
// fileName when no file of that name is there, else under the first free "name (2).PDF",
// "name (3).PDF", ...; an existing file, or a link there, is never replaced or followed.
// Answers the name written. Throws OutputFileError; no file is left then.
QString WriteNewPdfFile(const QString& fileName, const std::function<void(const PdfWriter::Sink&)>& produce);
