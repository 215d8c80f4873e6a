#pragma once

#include "core/SpoolerSlot.h"
#include "output/EscapeCodes.h"
#include "output/PrinterLanguage.h"

#include <QString>

#include <functional>
#include <string>

namespace quillmar::platform {
class PrintSpooler;
} // namespace quillmar::platform

namespace quillmar::core {
class UserMessages;
} // namespace quillmar::core

namespace quillmar::output {

enum class Orientation { Portrait, Landscape };

// Everything one job prints with, as plain values taken from the slot's settings on the
// manager's thread when the job begins: what the window edits afterwards changes nothing
// for it. The spool file itself goes beside it (it holds an open handle).
struct JobRequest
{
    int slot = 0; // names the job in the print queue
    QString printer;
    core::OutputMode mode = core::OutputMode::Raw;
    // Page setup of the formatted modes; a paper or font unknown to the printer is
    // resolved when the job starts.
    QString paper = QStringLiteral("A4");
    QString bin;
    Orientation orientation = Orientation::Portrait;
    QString fontName = QStringLiteral("Courier New");
    double fontSize = 11.0;
    DosTextOptions text; // code page, emulation, lines per page
    // The escape-code table as comma text of bytes (the settings file's value without its
    // quotes); without entries the built-in table serves.
    std::string escapeTable;
    QString pdfFolder = DefaultPdfFolder();
    bool reportJobs = false; // report-definition jobs are tried first

    // "Quillmar manager spooler <slot>"
    QString documentName() const;
    // The table as a store for the text reader: it reads the value and writes nothing back.
    EscapeTableStore escapeTableStore() const;

    static QString DefaultPdfFolder();
};

// What the output paths need of the platform besides the request: the print spooler (with
// the server's answers kept for the cycle), where step messages are shown, and the "Debug"
// flag as it is now (the output asks it at most once a second).
struct OutputPorts
{
    platform::PrintSpooler& spooler;
    core::UserMessages& messages;
    std::function<bool()> debug;
};

} // namespace quillmar::output
