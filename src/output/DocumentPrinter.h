#pragma once

#include "output/JobRequest.h"

#include <QString>

namespace quillmar::platform {
class PrintSpooler;
class SpoolFile;
} // namespace quillmar::platform

namespace quillmar::output {

// Spool files that hold a PDF or PostScript document (see SpoolDocument.h) are printed as
// that document, not as DOS text: to the printer typed as what they are, so that the print
// server converts them (a slot that prints unchanged keeps doing so on a queue without a
// driver, which passes documents to the printer as they are), or into the slot's PDF folder
// (PDF as it is, PostScript through Ghostscript). The decision and its reason become a
// note of the job.
//
// Answers false, having done nothing, when the file holds DOS text (or cannot be read: the
// caller reads it again and says why); true when the document was printed or written
// whole. Throws PrintError, OutputFileError or the spool file's own error otherwise.
bool PrintSpoolDocument(const JobRequest& job, const platform::SpoolFile& file,
    platform::PrintSpooler& spooler, bool pdf, bool raw);

// How long Ghostscript may take for one PostScript document.
inline constexpr int GhostscriptSeconds = 120;

} // namespace quillmar::output
