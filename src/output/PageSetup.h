#pragma once

#include "output/JobRequest.h"
#include "output/PageLayout.h"
#include "output/PrinterLanguage.h"

#include <QString>
#include <QStringList>

#include <string>

namespace quillmar::platform {
class PrintSpooler;
} // namespace quillmar::platform

namespace quillmar::output {

// How a formatted job is printed: taken from the job's values and the printer at the
// moment the job starts.
struct PageSetup
{
    QString printer;
    QString documentName; // the job's name in the print queue
    QString paperName;
    std::string paperId; // the printer's name for the paper; empty when it does not offer it
    QString binName;
    std::string binId; // the printer's paper source; empty for its default
    bool landscape = false;
    QString fontName = QStringLiteral("Courier New");
    int fontSize = 11;
    DosTextOptions text; // how the spool text is read
    int copies = 1;
    std::string sides; // JobOptions::sides
    PageGeometry geometry; // paper size and unprintable borders, turned for the orientation
    // Why the printer's default paper or tray serves in place of the slot's, in words.
    QStringList notes;
};

// The unprintable border assumed when the printer reports none for the paper (no printer,
// a raw queue, a paper it does not offer): a quarter inch, as on most office printers.
inline constexpr double AssumedBorder = 18;

// Page setup for the job on its printer, as the spooler says the printer offers it.
PageSetup SetupPage(const JobRequest& job, platform::PrintSpooler& spooler);

// Settings the job gave for itself take the place of the slot's: orientation, paper,
// paper source, copies, margins and page length.
void ApplyJobSettings(platform::PrintSpooler& spooler, PageSetup& setup, const JobSettings& job);

} // namespace quillmar::output
