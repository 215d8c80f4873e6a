#include "output/FormattedPrinter.h"

#include "core/Indicators.h"
#include "core/Settings.h"
#include "core/WholeFileWriter.h"
#include "output/DebugMessages.h"
#include "output/FormattedPages.h"
#include "output/PageSetup.h"
#include "output/PdfWriter.h"
#include "output/SettingsEscapeTable.h"
#include "platform/PrintSpooler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

std::filesystem::path FileSystemPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Lays the pages out straight into a PDF document that goes to the sink.
void WritePdfDocument(
    const PageSetup& setup, const TTextLines& pages, const QString& title, const PdfWriter::Sink& sink)
{
    FontCollection fonts;
    PdfWriter writer(sink, title.toStdU16String());
    LayOutTextPages(pages, setup.fontName, setup.fontSize, setup.geometry, fonts,
        [&writer](const LaidOutPage& page) { writer.addPage(page); });
    writer.finish();
}

// The text names the file; the words say why, in the user's terms: given, or what the PDF
// folder or the system's last error says. The system's own text (reason) is used only when
// there is nothing better.
OutputFileError PdfFileError(const QString& fileName, const QString& reason, std::string words = {})
{
    const std::string file = QDir::toNativeSeparators(fileName).toStdString();
    if (words.empty()) {
        const int error = errno;
        words = FailureWords::folderProblem(
            QFile::encodeName(QFileInfo(fileName).absolutePath()).toStdString());
        if (words.empty())
            words = "schrijven van " + QFileInfo(fileName).fileName().toStdString()
                + " mislukt: " + (error ? FailureWords::fileError(error) : reason.toStdString());
    }
    return OutputFileError("Kan PDF-bestand " + file + " niet schrijven", std::move(words));
}

// Whether both names lead to one existing file (through links or "..", too).
bool SameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// The file appears under its name only when it is complete; an existing file is replaced.
void WritePdfFile(
    const PageSetup& setup, const TTextLines& pages, const QString& title, const QString& fileName)
{
    WholeFileWriter file(fileName);
    errno = 0;
    if (!file.open())
        throw PdfFileError(fileName, file.errorString());
    WritePdfDocument(setup, pages, title,
        [&file](const char* data, std::size_t size) { file.write(data, static_cast<qint64>(size)); });
    if (!file.commit())
        throw PdfFileError(fileName, file.errorString());
}

// One job with the pages as a PDF document; the server applies paper, paper source and
// orientation. A failure on the way cancels the job.
void PrintPdfJob(PrintSpooler& spooler, const PageSetup& setup, const TTextLines& pages, const QString& title)
{
    JobOptions options;
    options.documentFormat = "application/pdf";
    options.paperId = setup.paperId;
    options.paperSourceId = setup.binId;
    options.landscape = setup.landscape;
    const std::unique_ptr<PrintJob> job
        = spooler.startJob(setup.printer.toStdString(), setup.documentName.toStdString(), options);
    WritePdfDocument(
        setup, pages, title, [&job](const char* data, std::size_t size) { job->write(data, size); });
    job->finish();
}

} // namespace

QString PdfFileName(Services& services, const QString& path, int slot)
{
#ifdef Q_OS_WIN
    QString folder = QStringLiteral("C:\\Temp");
#else
    QString folder = QStringLiteral("/tmp");
#endif
    if (const SpoolerSlot* s = services.settings.slot(slot))
        folder = s->pdfFolder();
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return folder + QDir::separator() + name + QStringLiteral(".PDF");
}

bool PrintFormatted(Services& services, const QString& printer, const QString& path, int slot, bool pdf)
{
    const DebugMessages debug(services);
    debug.show(QStringLiteral("Start printing %1, %2, %3").arg(printer, path).arg(slot));
    // Shows the activity indicator again however the job ends, after the last message.
    ActivityHiddenWhilePrinting activity(services.indicators);
    // A PDF written over its own spool file would be removed with it once the job is done.
    const QString pdfFile = pdf ? PdfFileName(services, path, slot) : QString();
    if (pdf && SameFile(path, pdfFile))
        throw PdfFileError(pdfFile, QStringLiteral("dit is het spoolbestand zelf"),
            "PDF-bestand zou het spoolbestand zelf vervangen");
    const PageSetup setup = SetupPage(services, printer, slot);
    {
        TTextLines pages;
        LoadTextPages(FileSystemPath(path), pages, EscapeTableInSettings(services.settings));
        const QString title = QFileInfo(path).fileName();
        if (pdf)
            WritePdfFile(setup, pages, title, pdfFile);
        else
            PrintPdfJob(services.spooler, setup, pages, title);
    }
    debug.show(QStringLiteral("Exit PrintFile"));
    return true;
}
