/*
 * Handles spool files that hold a PDF or PostScript document in place of DOS text.
 * PrintSpoolDocument detects the type from the head, trims a PJL trailer, rejects a PDF without
 * its end, and then either writes a PDF file (copying a PDF or running Ghostscript on PostScript)
 * or sends the document to a print queue. DocumentBytes streams a byte range of the spool file in
 * blocks, checking for cancellation and reporting progress along the way. Errors leave as
 * exceptions, and false means the caller should treat the file as DOS text or report it
 * unreadable.
 */
#include "output/DocumentPrinter.h"

#include "core/JobCancel.h"
#include "core/JobProgress.h"
#include "core/OutputNotes.h"
#include "output/FormattedPrinter.h"
#include "output/SpoolDocument.h"
#include "output/TextPages.h"
#include "platform/FileNameBytes.h"
#include "platform/PrintSpooler.h"
#include "platform/SpoolDirectory.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace quillmar::output {

namespace {

constexpr qint64 BlockSize = 65536;

// The document's bytes within the spool file, read through the caller's handle.
struct DocumentBytes
{
    QFile* file;
    qint64 begin = 0;
    qint64 end = 0;

    // Hands the bytes to the sink block by block.
    template <typename Sink> void copyTo(const Sink& sink) const
    {
        // The seek comes first, so earlier reads through the same handle do not matter; an empty
        // read before the end means the file is shorter than expected and throws.
        if (!file->seek(begin))
            throw SpoolReadError("Fout bij lezen van " + QFile::encodeName(file->fileName()).toStdString());
        QByteArray block;
        for (qint64 at = begin; at < end;) {
            core::JobCancel::check();
            block = file->read(std::min(BlockSize, end - at));
            if (block.isEmpty())
                throw SpoolReadError(
                    "Fout bij lezen van " + QFile::encodeName(file->fileName()).toStdString());
            sink(block.constData(), static_cast<std::size_t>(block.size()));
            at += block.size();
            core::JobProgress::bytes(at - begin, end - begin);
        }
    }
};

QByteArray ReadAt(QFile& file, qint64 at, qint64 size)
{
    // An empty array when the position cannot be reached.
    if (!file.seek(at))
        return {};
    return file.read(size);
}

OutputFileError ConversionError(const QString& title, const std::string& why)
{
    return OutputFileError("Kan PostScript-document " + title.toStdString() + " niet omzetten naar PDF", why);
}

// Runs Ghostscript's PDF writer on the PostScript document in a private temporary folder
// and hands the PDF it wrote to the sink. -dSAFER keeps the document from reading or
// writing any other file; a document that takes longer than GhostscriptSeconds is stopped.
void PostScriptToPdf(const DocumentBytes& bytes, const QString& title, const PdfWriter::Sink& sink)
{
    // The folder and the PDF in it are removed when dir goes out of scope at the end of the
    // function.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ConversionError(
            title, "geen tijdelijke map voor Ghostscript: " + dir.errorString().toStdString());
    const QString output = dir.filePath(QStringLiteral("document.pdf"));
    QProcess gs;
    // Ghostscript's stdout is discarded and the document's own printed output is redirected to
    // stderr, where it is collected with the errors.
    gs.setStandardOutputFile(QProcess::nullDevice());
    gs.start(QStringLiteral("gs"),
        { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite"),
            QStringLiteral("-sstdout=%stderr"), QStringLiteral("-sOutputFile=") + output,
            QStringLiteral("-") });
    if (!gs.waitForStarted(30000))
        throw ConversionError(title, "Ghostscript (gs) kan niet starten; installeer het pakket ghostscript");
    // Started after the process is running, so feeding the document counts towards the limit too.
    const QDeadlineTimer deadline(GhostscriptSeconds * 1000);
    QByteArray errors;
    // The start of what Ghostscript says (its error comes first); the rest is read and dropped.
    const auto keepErrors = [&] {
        const QByteArray more = gs.readAllStandardError();
        if (errors.size() < 4096)
            errors += more.left(4096 - errors.size());
    };
    const auto wait = [&](const auto& done) {
        while (!done()) {
            if (core::JobCancel::requested() || deadline.hasExpired()) {
                gs.kill();
                gs.waitForFinished(5000);
                // After the kill, a cancel requested by the user throws its own error here; only a
                // timeout reaches the message below.
                core::JobCancel::check();
                throw ConversionError(title,
                    "Ghostscript was na " + std::to_string(GhostscriptSeconds)
                        + " seconden nog niet klaar en is gestopt");
            }
            keepErrors();
        }
    };
    try {
        bytes.copyTo([&](const char* data, std::size_t size) {
            gs.write(data, static_cast<qint64>(size));
            // Ghostscript may stop reading early (an error in the document): then it ends.
            wait([&] {
                // Writes are paced: after each 65536-byte block this waits until fewer than 4 ×
                // 65536 = 262144 bytes are queued, so a large document is never held whole in
                // memory; a process that has ended stops the wait, and its exit code reports the
                // failure.
                if (gs.state() != QProcess::Running || gs.bytesToWrite() < 4 * BlockSize)
                    return true;
                gs.waitForBytesWritten(200);
                return false;
            });
        });
        gs.closeWriteChannel();
        // Waiting in 200 ms slices lets cancellation and the deadline be checked while Ghostscript
        // finishes.
        wait([&] { return gs.waitForFinished(200) || gs.state() != QProcess::Running; });
    } catch (...) {
        // Any failure, including cancellation and read errors, kills Ghostscript before the
        // exception goes on, so no process outlives the job.
        gs.kill();
        gs.waitForFinished(5000);
        throw;
    }
    keepErrors();
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0) {
        // Ghostscript's own line ("Error: /undefined in foo") where there is one.
        const QStringList lines = QString::fromLocal8Bit(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QString reason = lines.isEmpty() ? QString() : lines.front().trimmed();
        for (const QString& line : lines) {
            if (line.contains(QLatin1String("Error:"))) {
                reason = line.trimmed();
                break;
            }
        }
        if (reason.isEmpty())
            reason = QStringLiteral("afsluitcode %1").arg(gs.exitCode());
        throw ConversionError(
            title, "Ghostscript kon het PostScript-document niet omzetten: " + reason.toStdString());
    }
    QFile pdf(output);
    if (!pdf.open(QIODevice::ReadOnly))
        throw ConversionError(title, "Ghostscript schreef geen PDF");
    while (!pdf.atEnd()) {
        // The PDF reaches the sink in blocks, with cancellation checked before each.
        core::JobCancel::check();
        const QByteArray block = pdf.read(BlockSize);
        if (block.isEmpty())
            throw ConversionError(title, "de PDF van Ghostscript kan niet worden gelezen");
        sink(block.constData(), static_cast<std::size_t>(block.size()));
    }
}

} // namespace

bool PrintSpoolDocument(const JobRequest& job, const platform::SpoolFile& spoolFile,
    platform::PrintSpooler& spooler, bool pdf, bool raw)
{
    const QString& printer = job.printer;
    // A file that cannot be read is left to the caller, who says why.
    QFile file;
    // Returning false leaves an unreadable file to the caller, who reports why.
    if (!spoolFile.openReader(file))
        return false;
    const SpoolDocument document = DetectSpoolDocument(file.read(DocumentHeadSize).toStdString());
    // DOS text is also answered with false, so the caller takes its own text path.
    if (document.type == DocumentType::DosText)
        return false;

    const QString title = QFileInfo(spoolFile.path()).fileName();
    const QString type = DocumentTypeName(document.type);
    DocumentBytes bytes { &file, static_cast<qint64>(document.begin), file.size() };
    // The tail is the last DocumentHeadSize bytes but never starts before the document's begin, so
    // for a short document it is the whole document.
    const qint64 tailStart = std::max<qint64>(bytes.begin, bytes.end - static_cast<qint64>(DocumentHeadSize));
    const std::string tail = ReadAt(file, tailStart, bytes.end - tailStart).toStdString();
    if (document.pjl) {
        // With PJL around the document, the end is cut at the trailer, so neither the PDF file nor
        // a converting printer receives the closing PJL.
        const std::size_t trailer = PjlTrailerStart(tail);
        if (trailer != std::string::npos)
            bytes.end = tailStart + static_cast<qint64>(trailer);
    }
    // Checked before any output is started, so no partial file or job is made; the error kind
    // follows where the output would have gone.
    if (document.type == DocumentType::Pdf && !PdfEndsWhole(tail)) {
        const std::string words
            = title.toStdString() + " is een onvolledig PDF-document (het einde ontbreekt)";
        if (pdf)
            throw OutputFileError("Kan PDF-bestand voor " + title.toStdString() + " niet schrijven", words);
        throw platform::PrintError(words, words);
    }

    if (pdf) {
        const QString name
            = WriteNewPdfFile(PdfFileName(job.pdfFolder, spoolFile.path(), spoolFile.nameBytes()),
                [&](const PdfWriter::Sink& sink) {
                    if (document.type == DocumentType::Pdf)
                        bytes.copyTo(sink);
                    else
                        PostScriptToPdf(bytes, title, sink);
                });
        core::NoteOutput(document.type == DocumentType::Pdf
                ? QStringLiteral("%1: een PDF-document, geen DOS-tekst; ongewijzigd bewaard als %2")
                      .arg(title, QDir::toNativeSeparators(platform::FileNameShown(name)))
                : QStringLiteral(
                    "%1: een PostScript-document, geen DOS-tekst; met Ghostscript omgezet naar %2")
                      .arg(title, QDir::toNativeSeparators(platform::FileNameShown(name))));
        return true;
    }

    // A queue without a driver passes the document on as it is: a slot that prints
    // unchanged still may (the printer may read it), a formatted one may not.
    const bool converts = printer.isEmpty() || spooler.printsPdf(printer.toStdString());
    if (!converts && !raw) {
        const std::string words
            = QStringLiteral("%1 is een %2-document, en printer %3 kan dat niet omzetten (een "
                             "raw-wachtrij zonder stuurprogramma); kies een printer met "
                             "stuurprogramma")
                  .arg(title, type, printer)
                  .toStdString();
        throw platform::PrintError(words, words);
    }
    platform::JobOptions options;
    if (converts)
        options.documentFormat = DocumentMimeType(document.type);
    else
        bytes = { &file, 0, file.size() }; // PJL and all, for the printer to read
    const std::unique_ptr<platform::PrintJob> sent
        = spooler.startJob(printer.toStdString(), job.documentName().toStdString(), options);
    bytes.copyTo([&sent](const char* data, std::size_t size) { sent->write(data, size); });
    // A cancel that arrives after the last block still throws before the job is finished.
    core::JobCancel::check();
    sent->finish();
    core::NoteOutput(converts
            ? QStringLiteral("%1: een %2-document, geen DOS-tekst; als %2 naar printer %3 "
                             "gestuurd, die het omzet")
                  .arg(title, type, printer)
            : QStringLiteral("%1: een %2-document, geen DOS-tekst; ongewijzigd naar printer %3 "
                             "gestuurd (een wachtrij zonder stuurprogramma)")
                  .arg(title, type, printer));
    return true;
}

} // namespace quillmar::output
