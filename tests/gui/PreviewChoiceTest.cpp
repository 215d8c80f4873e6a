#include "ShellFixture.h"
#include "core/StateWords.h"
#include "engine/FileArchive.h"
#include "support/PdfTools.h"
#include "support/PrintServer.h"
#include "ui/DecisionWindows.h"
#include "ui/HistoryDialog.h"
#include "ui/PreviewWindow.h"
#include "ui/PrinterChoiceDialog.h"
#include "ui/StatusList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

using namespace quillmar::core;
using namespace quillmar::engine;
using namespace quillmar::ui;

namespace {

const QByteArray SpoolText = "Factuur 2026-118\r\nTotaal 1.234,50\r\n";

// Slot 1 on a spool folder with one file, in a slot that asks the user first; the window
// made, the manager stopped; the refresh button runs the cycles, as a user would.
class DeskFixture : public ShellFixture
{
protected:
    void setUpSlot(const QByteArray& slotSettings, const QByteArray& general = {})
    {
        if (!PrintServer::available())
            GTEST_SKIP() << "no private print server (run under scripts/test)";
        mark = server.mark();
        QDir(dir.path()).mkdir(QStringLiteral("spool"));
        QDir(dir.path()).mkdir(QStringLiteral("pdf"));
        dir.write(QStringLiteral("spool/SP0001.TXT"), SpoolText);
        writeSettings("[Algemeen]\n" + general
            + "[Spooler1]\nActief=1\nDirectory=" + dir.file(QStringLiteral("spool")).toUtf8()
            + "\nDirectoryPDF=" + dir.file(QStringLiteral("pdf")).toUtf8() + "\n" + slotSettings);
        formCreate();
    }
    void refresh()
    {
        widget<QToolButton>(QStringLiteral("SpeedButton1"))->click();
        manager.waitForCycle();
    }
    QString rowState() const
    {
        const QList<StatusRow>& rows = manager.statusRows().rows(1);
        return rows.isEmpty() ? QStringLiteral("(no row)") : StateWords(rows[0].state);
    }
    bool spoolFileStays() const { return dir.read(QStringLiteral("spool/SP0001.TXT")) == SpoolText; }
    // The file waits after a cycle, untouched, nothing printed; its window is open.
    QWidget* waitingWindow()
    {
        refresh();
        EXPECT_EQ(rowState(), StateWords(FileState::AwaitingUser));
        EXPECT_TRUE(spoolFileStays());
        // A second cycle neither prints it nor opens a second window.
        refresh();
        EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
        EXPECT_TRUE(server.jobsSince(mark, PrintServer::PaperPrinter).empty());
        return shell->decisions()->windowFor(1, QStringLiteral("SP0001.TXT"));
    }
    PreviewWindow* preview() { return qobject_cast<PreviewWindow*>(waitingWindow()); }

    PrintServer server;
    PrintServer::Mark mark;
};

// The preview shows the pages as the slot lays them out; each of its four answers takes
// the file the way the user chose, once.
enum class Answer { Print, SavePdf, OtherPrinter, Skip };
struct PreviewCase
{
    const char* name;
    QByteArray slotSettings;
    Answer answer;
};
void PrintTo(const PreviewCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewDecision : public DeskFixture, public testing::WithParamInterface<PreviewCase>
{
};

TEST_P(PreviewDecision, TheFileWaitsUntilTheUserDecidesAndThenGoesThatWayOnce)
{
    setUpSlot(GetParam().slotSettings);
    if (IsSkipped())
        return;
    const QPointer<PreviewWindow> window = preview();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pageCount(), 1);
    const bool raw = settings.slot(1)->outputMode() == OutputMode::Raw;
    EXPECT_EQ(window->remark().startsWith(QStringLiteral("RAW: zo ongeveer")), raw)
        << window->remark().toStdString();

    const QString chosenPdf = dir.file(QStringLiteral("bewaard.pdf"));
    window->onChoosePdfFile([&](const QString& suggested) {
        EXPECT_EQ(suggested, QDir(dir.file(QStringLiteral("pdf"))).filePath(QStringLiteral("SP0001.PDF")));
        return chosenPdf;
    });
    window->onChoosePrinter([] {
        JobChoice choice;
        choice.printer = QString::fromLatin1(PrintServer::PaperPrinter);
        choice.copies = 2;
        return std::optional<JobChoice>(choice);
    });
    switch (GetParam().answer) {
    case Answer::Print:
        window->printButton()->click();
        break;
    case Answer::SavePdf:
        window->savePdfButton()->click();
        break;
    case Answer::OtherPrinter:
        window->otherPrinterButton()->click();
        break;
    case Answer::Skip:
        window->skipButton()->click();
        break;
    }
    manager.waitForCycle();
    refresh();
    server.waitUntilIdle(mark);

    const auto rawJobs = server.jobsSince(mark, PrintServer::RawPrinter);
    const auto paperJobs = server.jobsSince(mark, PrintServer::PaperPrinter);
    switch (GetParam().answer) {
    case Answer::Print:
        ASSERT_EQ(rawJobs.size(), 1u);
        EXPECT_EQ(rawJobs[0].data, SpoolText);
        EXPECT_TRUE(paperJobs.empty());
        break;
    case Answer::SavePdf:
        EXPECT_TRUE(rawJobs.empty() && paperJobs.empty());
        EXPECT_TRUE(PdfTools::text(chosenPdf).contains(QStringLiteral("Totaal 1.234,50")));
        EXPECT_TRUE(QDir(dir.file(QStringLiteral("pdf"))).isEmpty());
        break;
    case Answer::OtherPrinter: {
        EXPECT_TRUE(rawJobs.empty());
        ASSERT_EQ(paperJobs.size(), 1u);
        const auto copies = paperJobs[0].attributes.find("copies");
        ASSERT_NE(copies, paperJobs[0].attributes.end());
        EXPECT_EQ(copies->second, "2");
        EXPECT_TRUE(paperJobs[0].data.startsWith("%PDF"));
        // A PDF slot that prints on paper once writes no PDF file.
        EXPECT_TRUE(QDir(dir.file(QStringLiteral("pdf"))).isEmpty());
        break;
    }
    case Answer::Skip:
        EXPECT_TRUE(rawJobs.empty() && paperJobs.empty());
        EXPECT_EQ(dir.read(QStringLiteral("spool/") + FileArchive::SkippedFolderName
                      + QStringLiteral("/SP0001.TXT")),
            SpoolText);
        break;
    }
    // Done with either way: the file left its folder, and the window closed.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("spool/SP0001.TXT"))));
    // One read of the guarded pointer: it is either gone or hidden.
    const QWidget* const left = window.data();
    EXPECT_TRUE(left == nullptr || !left->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, PreviewDecision,
    testing::Values(PreviewCase { "Afdrukken", "Printer=quillmar-raw\nRAW=1\nVoorbeeld=1\n", Answer::Print },
        PreviewCase { "PdfOpslaan", "Printer=quillmar-ppd\nRAW=0\nRTF=1\nVoorbeeld=1\n", Answer::SavePdf },
        PreviewCase { "AndererPrinter", "RAW=0\nPDF=1\nVoorbeeld=1\n", Answer::OtherPrinter },
        PreviewCase { "Overslaan", "Printer=quillmar-raw\nRAW=1\nVoorbeeld=1\n", Answer::Skip }),
    [](const testing::TestParamInfo<PreviewCase>& c) { return std::string(c.param.name); });

// A slot that asks only for the printer: the dialog offers the slot's printer first, then the
// last one chosen; the job goes to the chosen queue with the chosen copies.
TEST_F(DeskFixture, APrinterChosenPerJobGetsTheJobWithItsCopiesAndIsOfferedNextTime)
{
    setUpSlot("Printer=quillmar-held\nRAW=1\nPrinterKiezen=1\n");
    if (IsSkipped())
        return;
    auto* dialog = qobject_cast<PrinterChoiceDialog*>(waitingWindow());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->printerBox()->currentText(), QStringLiteral("quillmar-held"));
    dialog->printerBox()->setCurrentText(QString::fromLatin1(PrintServer::RawPrinter));
    dialog->copiesBox()->setValue(3);
    const int savesBefore = saves;
    dialog->accept();
    refresh();

    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    // The raw queue hands the printer the job three times over.
    EXPECT_EQ(jobs[0].data, SpoolText.repeated(3));
    const auto copies = jobs[0].attributes.find("copies");
    ASSERT_NE(copies, jobs[0].attributes.end());
    EXPECT_EQ(copies->second, "3");
    EXPECT_TRUE(server.jobStatesSince(mark, PrintServer::HeldPrinter).empty());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("spool/SP0001.TXT"))));
    // Remembered without stopping anything, and offered first for the next file.
    EXPECT_TRUE(settingsFile().contains("GekozenPrinter=quillmar-raw"));
    EXPECT_EQ(saves, savesBefore);
    const PrinterChoiceDialog next(settings, 1, QStringLiteral("SP0002.TXT"));
    EXPECT_EQ(next.printerBox()->currentText(), QStringLiteral("quillmar-raw"));
}

// Stop and start again: the file still waits, is not printed and asks no second time.
TEST_F(DeskFixture, AFileWaitingForTheUserSurvivesAStopAndStart)
{
    setUpSlot("Printer=quillmar-raw\nRAW=1\nVoorbeeld=1\n");
    if (IsSkipped())
        return;
    startPolling();
    manager.ProcessSpoolers();
    QWidget* window = shell->decisions()->windowFor(1, QStringLiteral("SP0001.TXT"));
    ASSERT_NE(window, nullptr);
    manager.SetRunning(false);
    manager.SetRunning(true);
    manager.ProcessSpoolers();
    manager.ProcessSpoolers();
    EXPECT_EQ(rowState(), StateWords(FileState::AwaitingUser));
    EXPECT_TRUE(spoolFileStays());
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
    EXPECT_EQ(shell->decisions()->windowFor(1, QStringLiteral("SP0001.TXT")), window);
    EXPECT_TRUE(manager.waitsForUser(1, QStringLiteral("SP0001.TXT")));
}

// A file changed after it was shown is shown anew: a decision holds only for what was seen.
TEST_F(DeskFixture, ADecisionHoldsOnlyForTheFileAsItWasShown)
{
    setUpSlot("Printer=quillmar-raw\nRAW=1\nPrinterKiezen=1\n");
    if (IsSkipped())
        return;
    refresh();
    ASSERT_TRUE(manager.waitsForUser(1, QStringLiteral("SP0001.TXT")));
    const QPointer<QWidget> shownFirst = shell->decisions()->windowFor(1, QStringLiteral("SP0001.TXT"));
    ASSERT_NE(shownFirst, nullptr);
    QString error;
    ASSERT_TRUE(manager.decide(1, QStringLiteral("SP0001.TXT"), JobChoice {}, &error));
    // Rewritten before the cycle that would print it.
    dir.write(QStringLiteral("spool/SP0001.TXT"), "andere inhoud, langer dan eerst\r\n");
    manager.waitForCycle();
    refresh();
    EXPECT_EQ(rowState(), StateWords(FileState::AwaitingUser));
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
    // The window about the file as it was is gone; a new one asks about it as it is.
    const QWidget* const first = shownFirst.data();
    EXPECT_TRUE(first == nullptr || !first->isVisible());
    QWidget* shownNow = shell->decisions()->windowFor(1, QStringLiteral("SP0001.TXT"));
    EXPECT_NE(shownNow, nullptr);
    EXPECT_NE(shownNow, shownFirst.data());
    EXPECT_FALSE(manager.decide(2, QStringLiteral("SP0001.TXT"), JobChoice {}, &error));
    EXPECT_EQ(error, QStringLiteral("SP0001.TXT wacht niet meer op een keuze"));
}

// A long job shows its first pages only, and says so; a PDF document has no preview.
TEST_F(DeskFixture, APreviewShowsAtMostItsPageLimitAndNoDocumentOfAPageLanguage)
{
    setUpSlot("Printer=quillmar-ppd\nRAW=0\nRTF=1\n");
    if (IsSkipped())
        return;
    QByteArray pages;
    for (int i = 1; i <= PreviewWindow::MaxPages + 20; ++i)
        pages += "pagina " + QByteArray::number(i) + "\r\n\f";
    dir.write(QStringLiteral("spool/SP0002.TXT"), pages);
    const PreviewWindow longJob(manager.services(), 1, dir.file(QStringLiteral("spool/SP0002.TXT")), {});
    EXPECT_EQ(longJob.pageCount(), PreviewWindow::MaxPages);
    EXPECT_EQ(
        longJob.remark(), QStringLiteral("Alleen de eerste 100 pagina's staan hier; afgedrukt wordt alles."));

    dir.write(QStringLiteral("spool/SP0003.TXT"), "%PDF-1.4\n%%EOF\n");
    const PreviewWindow document(manager.services(), 1, dir.file(QStringLiteral("spool/SP0003.TXT")), {});
    EXPECT_EQ(document.pageCount(), 0);
    EXPECT_TRUE(document.remark().startsWith(QStringLiteral("Dit bestand is een PDF-document")))
        << document.remark().toStdString();
}

// Answers the modal dialog that the next step opens, once it is there.
template <typename Dialog> void AnswerModal(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            answer(*dialog);
    });
}

// From the history: the kept copy shows (only to look), a reprint on a slot that asks for
// the printer asks first and goes there without asking again, and a copy that is gone is said.
TEST_F(DeskFixture, TheHistoryShowsAKeptCopyAndAsksThePrinterForAReprint)
{
    setUpSlot("Printer=quillmar-held\nRAW=1\nPrinterKiezen=1\n", "ArchiefDagen=2\n");
    if (IsSkipped())
        return;
    refresh();
    QString error;
    JobChoice raw;
    raw.printer = QString::fromLatin1(PrintServer::RawPrinter);
    ASSERT_TRUE(manager.decide(1, QStringLiteral("SP0001.TXT"), raw, &error)) << error.toStdString();
    refresh();
    ASSERT_EQ(server.waitForJobs(mark, PrintServer::RawPrinter, 1).size(), 1u);

    HistoryDialog* window = shell->showHistory();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->list()->topLevelItemCount(), 1);
    window->list()->setCurrentItem(window->list()->topLevelItem(0));
    window->previewButton()->click();
    const QList<PreviewWindow*> previews = ShellFixture::window().findChildren<PreviewWindow*>();
    ASSERT_EQ(previews.size(), 1);
    PreviewWindow* copy = previews[0];
    EXPECT_EQ(copy->pageCount(), 1);
    EXPECT_EQ(copy->printButton(), nullptr);
    copy->close();

    AnswerModal<PrinterChoiceDialog>([](PrinterChoiceDialog& dialog) {
        dialog.printerBox()->setCurrentText(QString::fromLatin1(PrintServer::RawPrinter));
        dialog.copiesBox()->setValue(2);
        dialog.accept();
    });
    window->reprintButton()->click();
    refresh();
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].data, SpoolText.repeated(2));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("spool/SP0001.TXT"))));

    window->list()->setCurrentItem(window->list()->topLevelItem(window->list()->topLevelItemCount() - 1));
    ASSERT_TRUE(QFile::remove(window->outcome(window->list()->topLevelItemCount() - 1).keptCopy));
    QString said;
    AnswerModal<QMessageBox>([&said](QMessageBox& box) {
        said = box.text();
        box.accept();
    });
    window->previewButton()->click();
    EXPECT_TRUE(said.startsWith(QStringLiteral("de bewaarde kopie "))) << said.toStdString();
}

} // namespace
