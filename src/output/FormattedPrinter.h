#pragma once

#include "core/Services.h"
#include "platform/FailureWords.h"

#include <QString>

#include <stdexcept>

// The PDF file could not be written; the text names the file and the reason.
class OutputFileError : public ExplainedError
{
public:
    using ExplainedError::ExplainedError;
};

// Lays a spool text out in the slot's font, paper and orientation and prints it on the
// printer, or (pdf true) writes it as a PDF file into the slot's PDF folder. Answers true
// when the job was accepted whole or the PDF written whole; throws on failure.
bool PrintFormatted(Services& services, const QString& printer, const QString& path, int slot, bool pdf);

// The PDF file for a spool file: the slot's PDF folder, a separator, and the spool file's
// name with the extension ".PDF".
QString PdfFileName(Services& services, const QString& path, int slot);
