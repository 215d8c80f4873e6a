#include "output/FormattedPrinter.h"

#include "core/JobCheckpoint.h"
#include "core/JobProgress.h"
#include "core/OutputNotes.h"
#include "core/WholeFileWriter.h"
#include "output/DebugMessages.h"
#include "output/DocumentPrinter.h"
#include "output/EscpPages.h"
#include "output/FormattedPages.h"
#include "output/PageSetup.h"
#include "output/PaperJob.h"
#include "output/PclPages.h"
#include "output/PdfWriter.h"
#include "output/PositionedPages.h"
#include "output/TextPageStream.h"
#include "platform/FileNameBytes.h"
#include "platform/PrintSpooler.h"
#include "platform/SpoolDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace quillmar::output {

namespace {

// Says what the pages of text leave out of the job, so that a page without its pictures is
// never taken for the whole job.
void NoteLeftOut(const QString& title, const LeftOut& leftOut)
{
    if (!leftOut.any())
        return;
    QStringList parts;
    if (leftOut.images == 1)
        parts.append(QStringLiteral("1 afbeelding"));
    else if (leftOut.images > 1)
        parts.append(QStringLiteral("afbeeldingen (%1 grafische opdrachten)").arg(leftOut.images));
    if (leftOut.barcodes == 1)
        parts.append(QStringLiteral("1 streepjescode"));
    else if (leftOut.barcodes > 1)
        parts.append(QStringLiteral("%1 streepjescodes").arg(leftOut.barcodes));
    core::NoteOutput(QStringLiteral("%1: %2 weggelaten; alleen de tekst staat op de pagina's")
                         .arg(title, parts.join(QStringLiteral(" en "))));
}

// The pages of a text laid out line by line in the slot's font; what they leave out of the
// job is noted.
PageProducer TextPages(const PageSetup& setup, TextPageStream& text, const QString& title)
{
    return [&setup, &text, &title](FontCollection& fonts, const PageLayout::PageSink& sink) {
        TextPageLayout layout(setup.fontName, setup.fontSize, setup.geometry, fonts, sink);
        text.readPages([&layout](const TTextLine& page) { layout.addPage(page); });
        layout.finish();
        NoteLeftOut(title, text.leftOut());
    };
}

// The pages of a PCL or ESC/P job that places its marks, drawn as the printer draws them;
// what could not be drawn so goes into notes.
PageProducer PlacedPages(
    const PageSetup& setup, const platform::SpoolFile& file, std::vector<std::string>& notes)
{
    return [&setup, &file, &notes](FontCollection& fonts, const PageLayout::PageSink& sink) {
        PositionedPageOptions options;
        options.width = setup.geometry.width;
        options.height = setup.geometry.height;
        options.codePage = setup.text.codePage;
        options.fixedFamily = setup.fontName;
        notes = setup.text.emulation == Emulation::EscP
            ? LayOutPositionedPages<EscpPageReader>(file, options, fonts, sink)
            : LayOutPositionedPages<PclPageReader>(file, options, fonts, sink);
    };
}

// The text names the file; the words say why, in the user's terms: given, or what the PDF
// folder or the system's last error says. The system's own text (reason) is used only when
// there is nothing better.
OutputFileError PdfFileError(const QString& fileName, const QString& reason, std::string words = {})
{
    const std::string file = QDir::toNativeSeparators(fileName).toStdString();
    if (words.empty()) {
        const int error = errno;
        words = platform::FailureWords::folderProblem(
            QFile::encodeName(QFileInfo(fileName).absolutePath()).toStdString());
        if (words.empty())
            words = "schrijven van " + QFileInfo(fileName).fileName().toStdString()
                + " mislukt: " + (error ? platform::FailureWords::fileError(error) : reason.toStdString());
    }
    return OutputFileError("Kan PDF-bestand " + file + " niet schrijven", std::move(words));
}

// Whether both names lead to one existing file (through links or "..", too).
bool SameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

void WritePdfDocument(const PageProducer& pages, const QString& title, const PdfWriter::Sink& sink)
{
    FontCollection fonts;
    PdfWriter writer(sink, title.toStdU16String());
    pages(fonts, [&writer](const LaidOutPage& page) { writer.addPage(page); });
    writer.finish();
}

QString WriteNewPdfFile(const QString& fileName, const std::function<void(const PdfWriter::Sink&)>& produce)
{
    core::WholeFileWriter file(fileName);
    errno = 0;
    if (!file.open())
        throw PdfFileError(fileName, file.errorString());
    produce([&file](const char* data, std::size_t size) { file.write(data, static_cast<qint64>(size)); });
    // Thrown here, the PDF never appears.
    core::JobCheckpoint::beforeClose();
    if (!file.commitAsNew())
        throw PdfFileError(fileName, file.errorString());
    core::JobProgress::wrote(file.fileName());
    return file.fileName();
}

void RequirePdfPrinter(platform::PrintSpooler& spooler, const QString& printer)
{
    if (printer.isEmpty() || spooler.printsPdf(printer.toStdString()))
        return;
    const std::string words = platform::FailureWords::noPdfOnPaper(printer.toStdString());
    throw platform::PrintError(words, words);
}

QString PdfFileName(const QString& pdfFolder, const QString& path, const QByteArray& nameBytes)
{
    QString name = nameBytes.isEmpty() ? QFileInfo(path).fileName() : platform::FileNameText(nameBytes);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return pdfFolder + QDir::separator() + name + QStringLiteral(".PDF");
}

bool PrintFormatted(const JobRequest& job, const QString& path, const OutputPorts& ports)
{
    QString error;
    const platform::SpoolFile file = platform::SpoolFile::openPath(path, &error);
    if (!file.isOpen())
        throw SpoolReadError(QStringLiteral("Kan %1 niet openen: %2").arg(path, error).toStdString());
    return PrintFormatted(job, file, ports);
}

namespace {

// The laid-out pages of a spool text, made as its job makes them, for the pages' sink.
struct SpoolPages
{
    SpoolPages(const JobRequest& job, const platform::SpoolFile& file, platform::PrintSpooler& spooler)
        : setup(SetupPage(job, spooler))
        , placed((setup.text.emulation == Emulation::Pcl && PclPlacesMarks(file))
              || (setup.text.emulation == Emulation::EscP && EscpPlacesMarks(file)))
        , text(file, job.escapeTableStore(), setup.text)
        , title(QFileInfo(file.path()).fileName())
    {
        ApplyJobSettings(spooler, setup, text.job());
        // A PCL or ESC/P job that places its own marks is drawn as the printer would; any
        // other text is laid out line by line.
        pages = placed ? PlacedPages(setup, file, left) : TextPages(setup, text, title);
    }
    // What could not be drawn as the printer draws it, as notes of the job.
    void noteLeftOut() const
    {
        for (const std::string& note : left)
            core::NoteOutput(
                title + QStringLiteral(": niet zoals de printer afgedrukt: ") + QString::fromStdString(note));
    }

    PageSetup setup;
    bool placed;
    TextPageStream text;
    QString title;
    std::vector<std::string> left;
    PageProducer pages;
};

// A PDF written over its own spool file would be removed with it once the job is done.
void RequireOtherFile(const QString& path, const QString& pdfFile)
{
    if (SameFile(path, pdfFile))
        throw PdfFileError(pdfFile, QStringLiteral("dit is het spoolbestand zelf"),
            "PDF-bestand zou het spoolbestand zelf vervangen");
}

} // namespace

bool PrintFormatted(const JobRequest& job, const platform::SpoolFile& file, const OutputPorts& ports)
{
    const QString path = file.path();
    const bool pdf = job.mode == core::OutputMode::Pdf;
    const DebugMessages debug(ports);
    debug.show(QStringLiteral("Start printing %1, %2, %3").arg(job.printer, path).arg(job.slot));
    const QString pdfFile = pdf ? PdfFileName(job.pdfFolder, path, file.nameBytes()) : QString();
    if (pdf)
        RequireOtherFile(path, pdfFile);
    if (PrintSpoolDocument(job, file, ports.spooler, pdf, false)) {
        debug.show(QStringLiteral("Exit PrintFile"));
        return true;
    }
    if (!pdf)
        RequirePaperPrinter(ports.spooler, job.printer);
    {
        SpoolPages pages(job, file, ports.spooler);
        if (pdf) {
            WriteNewPdfFile(pdfFile,
                [&](const PdfWriter::Sink& sink) { WritePdfDocument(pages.pages, pages.title, sink); });
        } else {
            PrintPagesOnPaper(ports.spooler, pages.setup, pages.pages, pages.title);
            for (const QString& note : pages.setup.notes)
                core::NoteOutput(pages.title + QStringLiteral(": ") + note);
        }
        pages.noteLeftOut();
    }
    debug.show(QStringLiteral("Exit PrintFile"));
    return true;
}

QString SaveFormattedPdf(
    const JobRequest& job, const platform::SpoolFile& file, const OutputPorts& ports, const QString& pdfFile)
{
    RequireOtherFile(file.path(), pdfFile);
    SpoolPages pages(job, file, ports.spooler);
    const QString written = WriteNewPdfFile(
        pdfFile, [&](const PdfWriter::Sink& sink) { WritePdfDocument(pages.pages, pages.title, sink); });
    pages.noteLeftOut();
    return written;
}

void LayOutSpoolPages(const JobRequest& job, const platform::SpoolFile& file, platform::PrintSpooler& spooler,
    FontCollection& fonts, const PageLayout::PageSink& sink)
{
    SpoolPages pages(job, file, spooler);
    pages.pages(fonts, sink);
}

} // namespace quillmar::output
