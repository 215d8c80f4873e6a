#pragma once

#include "output/DebugMessages.h"
#include "output/JobRequest.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quillmar::platform {
class PrintJob;
class PrintSpooler;
class SpoolFile;
} // namespace quillmar::platform

namespace quillmar::output {

// Sends a spool file unchanged (but for the CR LF CR repair) to the job's printer as one raw
// job named "Quillmar manager spooler <slot>". The repair works on blocks of 2048 bytes, each on
// its own; the server gets many repaired blocks at once. Answers true when the
// server has accepted the whole job; throws otherwise (PrintError with the user's text, or
// the file's own error when it cannot be read), and then nothing of the job prints. The
// spool file itself is left where it is: deleting it is the caller's business.
bool PrintRaw(const JobRequest& job, const platform::SpoolFile& file, const OutputPorts& ports);
// The same for a file given by its path.
bool PrintRaw(const JobRequest& job, const QString& path, const OutputPorts& ports);

// The printer side of one PrintRaw call: one job, written block by block.
class RawPrinter
{
public:
    // The line-end repair's block; the file is read and sent in runs of many of them. A run,
    // however much the repair shortens it, stays larger than what a print job gathers before
    // it sends (64 KB), so that it goes to the server straight from where it was read.
    static constexpr qsizetype BlockSize = 2048;
    static constexpr qsizetype BlocksPerRun = 64;

    RawPrinter(platform::PrintSpooler& spooler, const DebugMessages& debug);
    ~RawPrinter();
    RawPrinter(const RawPrinter&) = delete;
    RawPrinter& operator=(const RawPrinter&) = delete;

    // Starts the raw job documentName on the printer. Throws PrintError.
    void OpenRawPrinter(const QString& printer, const QString& documentName);
    // Repairs the line ends of each block of BlockSize bytes in the run (the last one may be
    // shorter) in place and sends them together. Throws PrintError("Fout bij schrijven naar
    // printer") when the server does not take them whole.
    void WriteRawBlocks(char* run, qsizetype size);
    // Ends the job: hands it to the server when every block was written (complete), and
    // throws PrintError if the server then refuses it; cancels it otherwise.
    void CloseRawPrinter(bool complete);

private:
    platform::PrintSpooler& m_spooler;
    const DebugMessages& m_debug;
    std::unique_ptr<platform::PrintJob> m_job;
};

} // namespace quillmar::output
