#include "core/FileState.h"
#include "core/OutputNotes.h"
#include "engine/SpoolManager.h"
#include "output/FormattedPrinter.h"
#include "output/PageSetup.h"
#include "platform/SystemPrintSpooler.h"
#include "support/ManagerHarness.h"
#include "support/PdfTools.h"
#include "support/PrintServer.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

// A DOS print job with HP codes: bold, underline and a condensed pitch.
const QByteArray HpJob = "Invoice \x1b(s3B1234\x1b(s0B\r\n"
                         "\x1b&d0DTotal\x1b&d@ due\r\n"
                         "\x1b(s16.6Hsmall print\x1b(s10H\r\n"
                         "\fPage two\r\n";

// Slot 2 formatted in Courier New 11 on the printer with papers, through the cycle.
class FormattedCycle : public PrintServerTest
{
protected:
    SpoolerSlot& useSlot(
        OutputMode mode, const QString& paper, const QString& bin, const QString& orientation)
    {
        SpoolerSlot& slot
            = harness.useSlot(2, folder.path(), QString::fromLatin1(PrintServer::PaperPrinter), mode);
        slot.setPdfFolder(pdfFolder.path());
        slot.setPaper(paper);
        slot.setBin(bin);
        slot.setOrientation(orientation);
        slot.setFontName(QStringLiteral("Courier New"));
        slot.setFontSize(11);
        return slot;
    }

    ManagerHarness harness;
    TempDir folder;
    TempDir pdfFolder;
};

// The system's print spooler, counting the questions about printers that reach it.
class CountingSpooler : public PrintSpooler
{
public:
    explicit CountingSpooler(std::atomic<int>& questions)
        : m_questions(questions)
    { }

    std::vector<std::string> printerNames() override { return counted(m_spooler->printerNames()); }
    std::vector<Paper> papers(const std::string& p) override { return counted(m_spooler->papers(p)); }
    std::vector<PaperSource> paperSources(const std::string& p) override
    {
        return counted(m_spooler->paperSources(p));
    }
    bool printsPdf(const std::string& p) override { return counted(m_spooler->printsPdf(p)); }
    std::unique_ptr<PrintJob> startJob(
        const std::string& printer, const std::string& jobName, const JobOptions& options) override
    {
        return m_spooler->startJob(printer, jobName, options);
    }

private:
    template <typename T> T counted(T answer)
    {
        ++m_questions;
        return answer;
    }

    std::atomic<int>& m_questions;
    std::unique_ptr<PrintSpooler> m_spooler = makeSystemPrintSpooler();
};

class PrinterQuestions : public PrintServerTest
{
};

} // namespace

// A folder full of files asks the print server about the printer once per cycle, not once
// per file; the next cycle asks again, so a printer changed on the server is seen.
TEST_F(PrinterQuestions, ThePrinterIsAskedAboutOncePerCycle)
{
    std::atomic<int> questions = 0;
    ManagerHarness harness(std::make_unique<CountingSpooler>(questions));
    TempDir folder;
    TempDir pdfFolder;
    for (OutputMode mode : { OutputMode::Pdf, OutputMode::Rtf }) {
        SpoolerSlot& slot
            = harness.useSlot(1, folder.path(), QString::fromLatin1(PrintServer::PaperPrinter), mode);
        slot.setPdfFolder(pdfFolder.path());
        slot.setPaper(QStringLiteral("A5"));
        slot.setBin(QStringLiteral("Tray 2"));
        for (const char* name : { "SP1.TXT", "SP2.TXT", "SP3.TXT", "SP4.TXT" })
            folder.write(QString::fromLatin1(name), HpJob);
        questions = 0;
        harness.manager.ProcessSpoolers();
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
        const int perCycle = questions;
        // Papers and paper sources, and for a printed job whether the queue prints PDF.
        EXPECT_EQ(perCycle, mode == OutputMode::Pdf ? 2 : 3);

        folder.write(QStringLiteral("SP5.TXT"), HpJob);
        harness.manager.ProcessSpoolers();
        EXPECT_EQ(questions, 2 * perCycle);
    }
    EXPECT_EQ(QDir(pdfFolder.path()).entryList(QDir::Files).size(), 5);
    EXPECT_EQ(server.waitForJobs(mark, PrintServer::PaperPrinter, 5).size(), 5u);
}

TEST_F(FormattedCycle, AJobInAPdfSlotBecomesAPdfFileAndLeavesTheFolder)
{
    useSlot(OutputMode::Pdf, QStringLiteral("A4"), QString(), QStringLiteral("Staand"));
    folder.write(QStringLiteral("SP000123.TXT"), HpJob);
    harness.manager.ProcessSpoolers();

    EXPECT_EQ(harness.statuses(2), QList<FileState> { FileState::Printed });
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    const QString pdf = pdfFolder.file(QStringLiteral("SP000123.PDF"));
    EXPECT_EQ(PdfTools::infoValue(pdf, "Pages"), "2");
    EXPECT_NEAR(PdfTools::pageSize(pdf).height(), 842, 0.5);
    const QString fonts = PdfTools::fonts(pdf);
    EXPECT_TRUE(fonts.contains("+LiberationMono ") && fonts.contains("+LiberationMono-Bold "))
        << fonts.toStdString();
    const QString text = PdfTools::text(pdf, 1, 1);
    for (const char* line : { "Invoice 1234", "Total due", "small print" })
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    // The condensed pitch prints smaller than the text around it.
    EXPECT_LT(PdfTools::word(pdf, 1, "small").height(), 0.8 * PdfTools::word(pdf, 1, "Invoice").height());
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::PaperPrinter).empty());
}

TEST_F(FormattedCycle, AJobInAnRtfSlotReachesThePrinterWithTheSlotsOptions)
{
    useSlot(OutputMode::Rtf, QStringLiteral("Letter"), QStringLiteral("Tray 2"), QStringLiteral("Liggend"));
    folder.write(QStringLiteral("SP000124.TXT"), HpJob);
    harness.manager.ProcessSpoolers();

    const auto jobs = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, "Quillmar manager spooler 2");
    EXPECT_EQ(jobs[0].driverOptions.at("PageSize"), "Letter");
    EXPECT_EQ(jobs[0].driverOptions.at("InputSlot"), "Tray2");
    EXPECT_EQ(jobs[0].driverOptions.at("orientation-requested"), "4");
    const QString pdf = pdfFolder.write(QStringLiteral("received.pdf"), jobs[0].data);
    EXPECT_EQ(PdfTools::infoValue(pdf, "Pages"), "2");
    EXPECT_TRUE(PdfTools::text(pdf, 1, 1).contains("Total due"));
    EXPECT_EQ(harness.statuses(2), QList<FileState> { FileState::Printed });
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SP000124.TXT"))));
}

// What is in the PDF folder already stays as it is, a planted link and the file it points to
// included: the new PDF takes the next free name.
TEST_F(FormattedCycle, APdfNeverReplacesNorFollowsWhatIsInTheFolder)
{
    useSlot(OutputMode::Pdf, QStringLiteral("A4"), QString(), QStringLiteral("Staand"));
    TempDir elsewhere;
    const QString victim = elsewhere.write(QStringLiteral("some.conf"), "setting=1\n");
    ASSERT_TRUE(QFile::link(victim, pdfFolder.file(QStringLiteral("SP7.PDF"))));
    pdfFolder.write(QStringLiteral("SP8.PDF"), "an earlier PDF");
    folder.write(QStringLiteral("SP7.TXT"), HpJob);
    folder.write(QStringLiteral("SP8.TXT"), HpJob);
    harness.manager.ProcessSpoolers();
    harness.manager.ProcessSpoolers();

    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(elsewhere.read(QStringLiteral("some.conf")), "setting=1\n");
    EXPECT_EQ(pdfFolder.read(QStringLiteral("SP8.PDF")), "an earlier PDF");
    EXPECT_TRUE(QFileInfo(pdfFolder.file(QStringLiteral("SP7.PDF"))).isSymLink());
    for (const char* name : { "SP7 (2).PDF", "SP8 (2).PDF" })
        EXPECT_EQ(PdfTools::infoValue(pdfFolder.file(QLatin1String(name)), "Pages"), "2") << name;
}

// Names are bytes: SP\xE9.TXT and SP\xE8.TXT (windows-1252 names a DOS program wrote, no
// UTF-8) become SP\xE9.PDF and SP\xE8.PDF, each with its own text; the history spells them
// readably.
TEST_F(FormattedCycle, APdfKeepsTheBytesOfItsSpoolFilesName)
{
    useSlot(OutputMode::Pdf, QStringLiteral("A4"), QString(), QStringLiteral("Staand"));
    const auto writeRaw = [](const QString& folderPath, const QByteArray& name, const QByteArray& data) {
        const QByteArray path = QFile::encodeName(folderPath) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path.toStdString();
        EXPECT_EQ(::write(fd, data.constData(), static_cast<std::size_t>(data.size())), data.size());
        ::close(fd);
    };
    writeRaw(folder.path(), "SP\xE9.TXT", "Letter e acute\r\n");
    writeRaw(folder.path(), "SP\xE8.TXT", "Letter e grave\r\n");
    QStringList targets;
    QObject::connect(&harness.manager, &SpoolManager::jobFinished,
        [&](const JobOutcome& outcome) { targets.append(QFileInfo(outcome.target).fileName()); });
    harness.manager.ProcessSpoolers();

    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    targets.sort();
    EXPECT_EQ(targets, (QStringList { QStringLiteral("SP\\xe8.PDF"), QStringLiteral("SP\\xe9.PDF") }));
    const QByteArray pdfs = QFile::encodeName(pdfFolder.path()) + '/';
    const std::pair<const char*, const char*> written[]
        = { { "SP\xE9.PDF", "e acute" }, { "SP\xE8.PDF", "e grave" } };
    for (const auto& [name, text] : written) {
        // Under a plain name for the PDF tools, which take names as text.
        const QString plain = pdfFolder.file(QStringLiteral("plain.pdf"));
        ASSERT_EQ(::rename((pdfs + name).constData(), QFile::encodeName(plain).constData()), 0) << name;
        EXPECT_TRUE(PdfTools::text(plain).contains(QLatin1String(text))) << name;
        QFile::remove(plain);
    }
    EXPECT_TRUE(QDir(pdfFolder.path()).isEmpty());
}

// A raw queue passes a PDF document to the printer as it is, which would print its source
// (or nothing) on a PCL or ESC/P printer; the private raw queue even lists PDF among its
// formats. The job is refused with the reason and the file stays.
TEST_F(FormattedCycle, AnRtfSlotOnARawQueueRefusesTheJobAndKeepsTheFile)
{
    harness.useSlot(2, folder.path(), QString::fromLatin1(PrintServer::RawPrinter), OutputMode::Rtf);
    folder.write(QStringLiteral("SP000126.TXT"), HpJob);
    QStringList failures;
    QObject::connect(&harness.manager, &SpoolManager::printFailed,
        [&](int, const QString&, const QString& message) { failures.append(message); });
    harness.manager.ProcessSpoolers();

    EXPECT_EQ(folder.read(QStringLiteral("SP000126.TXT")), HpJob);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QLatin1String("quillmar-raw drukt geen PDF af")))
        << failures[0].toStdString();
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobStatesSince(mark, PrintServer::RawPrinter).empty());
}

// Paper and tray names written elsewhere find the printer's own under its names; a name
// the printer does not know is said, and the printer's default serves.
TEST_F(FormattedCycle, PaperAndTrayNamesMatchAcrossCaseAndWording)
{
    const struct
    {
        const char* paper;
        const char* bin;
        const char* paperId;
        const char* binId;
        int notes;
    } cases[] = {
        { "a4", "Manual", "iso_a4_210x297mm", "manual", 0 },
        { "LETTER", "handinvoer", "na_letter_8.5x11in", "manual", 0 },
        { "A5", "Lade 2", "iso_a5_148x210mm", "tray-2", 0 },
        { "A4", "tray2", "iso_a4_210x297mm", "tray-2", 0 },
        { "A4", "Standaard", "iso_a4_210x297mm", "", 0 },
        { "Legal", "Lade 9", "", "", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bin);
        useSlot(OutputMode::Rtf, QLatin1String(c.paper), QLatin1String(c.bin), QStringLiteral("Staand"));
        const PageSetup setup
            = SetupPage(harness.job(2, QString::fromLatin1(PrintServer::PaperPrinter)), *harness.spooler);
        EXPECT_EQ(setup.paperId, c.paperId);
        EXPECT_EQ(setup.binId, c.binId);
        EXPECT_EQ(setup.notes.size(), c.notes) << setup.notes.join(u'\n').toStdString();
    }

    // The job prints on the printer's defaults, and the reason is told: as a note, and with
    // the job's outcome (the row and the history).
    QStringList notes;
    setOutputNoteSink([&](const QString& note) { notes.append(note); });
    QList<JobOutcome> outcomes;
    QObject::connect(&harness.manager, &SpoolManager::jobFinished,
        [&](const JobOutcome& outcome) { outcomes.append(outcome); });
    folder.write(QStringLiteral("SP000127.TXT"), HpJob);
    harness.manager.ProcessSpoolers();
    setOutputNoteSink({});
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].result, JobOutcome::Result::Printed);
    EXPECT_EQ(outcomes[0].reason, notes.join(QStringLiteral("; ")));
    EXPECT_EQ(harness.manager.statusRows().rows(2).value(0).note, outcomes[0].reason);
    const auto jobs = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(
        jobs[0].driverOptions.count("InputSlot") ? jobs[0].driverOptions.at("InputSlot") : "Tray1", "Tray1");
    EXPECT_EQ(notes,
        (QStringList { "SP000127.TXT: printer quillmar-ppd biedt geen papier \"Legal\"; afgedrukt op het "
                       "standaardpapier van de printer",
            "SP000127.TXT: printer quillmar-ppd heeft geen papierlade \"Lade 9\"; afgedrukt uit de "
            "standaardlade van de printer" }));
}

// A PDF folder swapped for a link into a folder its planter may not write: nothing is written
// there, the job fails with the reason and the spool file stays.
TEST_F(FormattedCycle, APlantedLinkAsPdfFolderIsRefused)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody";
    useSlot(OutputMode::Pdf, QStringLiteral("A4"), QString(), QStringLiteral("Staand"));
    TempDir closed;
    const QString link = pdfFolder.file(QStringLiteral("pdf"));
    ASSERT_TRUE(QFile::link(closed.path(), link));
    ASSERT_EQ(lchown(QFile::encodeName(link).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    harness.settings.slot(2)->setPdfFolder(link);
    folder.write(QStringLiteral("SP9.TXT"), HpJob);
    QStringList failures;
    QObject::connect(&harness.manager, &SpoolManager::printFailed,
        [&](int, const QString&, const QString& message) { failures.append(message); });
    harness.manager.ProcessSpoolers();

    EXPECT_EQ(folder.read(QStringLiteral("SP9.TXT")), HpJob);
    EXPECT_TRUE(QDir(closed.path()).isEmpty());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QLatin1String("koppeling"))) << failures[0].toStdString();
}

// A spool file appended to while its PDF is made: that PDF never appears, and the file
// becomes one PDF with its new end once it is ready again.
TEST_F(FormattedCycle, AFileChangedWhileItsPdfIsMadeBecomesOnePdfAsItIsAfterwards)
{
    useSlot(OutputMode::Pdf, QStringLiteral("A4"), QString(), QStringLiteral("Staand"));
    const QString path = folder.write(QStringLiteral("SP000124.TXT"), "first part\r\n");
    bool changed = false;
    harness.manager.setOutputPaths({
        nullptr,
        [&](const JobRequest& job, const SpoolFile& file, const OutputPorts& ports) {
            if (!std::exchange(changed, true)) {
                QFile same(path);
                EXPECT_TRUE(same.open(QIODevice::Append));
                same.write("second part\r\n");
            }
            return PrintFormatted(job, file, ports);
        },
    });
    harness.manager.ProcessSpoolers();
    for (int cycle = 0; cycle < 20 && QFile::exists(path); ++cycle)
        harness.manager.StartFadeTimer();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(pdfFolder.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("SP000124.PDF") });
    const QString text = PdfTools::text(pdfFolder.file(QStringLiteral("SP000124.PDF")), 1, 1);
    EXPECT_TRUE(text.contains("first part") && text.contains("second part")) << text.toStdString();
}
