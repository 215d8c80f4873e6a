/*
 * Tests for how the main window explains problems to the user. These cover a font that is
 * replaced, a start field marked after a refused start, a missing folder told in a tooltip,
 * failure notices that gather in one balloon, a PDF with no program to open it, and printed rows
 * that fade after a set time. Every test writes settings or history before formCreate, then acts
 * through actions, widgets or manager signals and reads back labels, properties, notices or
 * messages. The two tests that need the private print server skip themselves when it is not there.
 */
#include "ShellFixture.h"
#include "core/StateWords.h"
#include "support/PrintServer.h"
#include "ui/FolderPicker.h"
#include "ui/HistoryDialog.h"
#include "ui/ShellActions.h"
#include "ui/SlotPage.h"
#include "ui/StatusList.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace quillmar::core;
using namespace quillmar::engine;
using namespace quillmar::ui;

namespace {

using WindowExplains = ShellFixture;

TEST_F(WindowExplains, AFontThatIsNotInstalledNamesTheOneUsedInstead)
{
    // Slot 1 asks for one font and slot 2 for another. Only slot 1's label is expected to be
    // marked, so the font asked for in slot 2 is the one actually used.
    writeSettings(
        "[Spooler1]\nRAW=0\nRTF=1\nFont=Courier New\n[Spooler2]\nRAW=0\nRTF=1\nFont=Liberation Mono\n");
    formCreate();
    // Looks on the slot's settings page for the label whose text starts with "Lettertype". It
    // returns nullptr when there is none, which is why the ASSERT comes before any dereference.
    const auto fontLabel = [&](int slot) {
        for (QLabel* label : window().page(slot)->pageSettings()->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Lettertype")))
                return label;
        }
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_NE(fontLabel(1), nullptr);
    // "(!)" marks a replaced font, and the tooltip names both the font asked for and the one used
    // instead.
    EXPECT_EQ(fontLabel(1)->text(), QStringLiteral("Lettertype (!)"));
    EXPECT_EQ(fontLabel(1)->toolTip(),
        QStringLiteral("Courier New is niet ge\u00efnstalleerd; gebruikt wordt Liberation Mono"));
    EXPECT_EQ(fontLabel(2)->text(), QStringLiteral("Lettertype"));
    EXPECT_TRUE(fontLabel(2)->toolTip().isEmpty());
}

TEST_F(WindowExplains, AMarkedPdfFolderTurnsBackOnceTheStartGoesThrough)
{
    if (!PrintServer::available())
        GTEST_SKIP() << "no private print server (run under scripts/test)";
    const QString pdf = dir.file(QStringLiteral("pdf"));
    // Slot 1 is active with PDF output on, and its PDF folder points into the test folder where it
    // does not yet exist.
    writeSettings("[Spooler1]\nActief=1\nPrinter=quillmar-ppd\nDirectory=" + dir.path().toUtf8()
        + "\nRAW=0\nPDF=1\nDirectoryPDF=" + pdf.toUtf8() + "\n");
    formCreate();
    shell->actions().acStart->trigger();
    ASSERT_FALSE(manager.IsRunning());
    SlotPage* page = window().page(1);
    // If the mark is absent, the shown messages are joined into the failure output to say why.
    ASSERT_TRUE(page->fieldMarked(StartField::PdfFolder))
        << messages.shown.join(QLatin1Char('\n')).toStdString();

    // The user makes the folder outside the program; the slot's settings stay as they were.
    ASSERT_TRUE(QDir().mkdir(pdf));
    // The start is tried again with unchanged settings; once it succeeds, the mark and the field's
    // style sheet are both cleared.
    shell->actions().acStart->trigger();
    ASSERT_TRUE(manager.IsRunning());
    EXPECT_FALSE(page->fieldMarked(StartField::PdfFolder));
    EXPECT_TRUE(page->fieldWidget(StartField::PdfFolder)->styleSheet().isEmpty());
}

TEST_F(WindowExplains, AFolderThatDoesNotExistIsToldAlsoInAnInactiveSlot)
{
    // Slot 2 is inactive, yet its missing folder is still reported.
    writeSettings("[Spooler2]\nActief=0\n");
    formCreate();
    auto* picker = widget<FolderPicker>(QStringLiteral("LMDBrowseEdit2"));
    const QString missing = dir.file(QStringLiteral("nog niet"));
    picker->edit()->setText(missing);
    // Emitting editingFinished runs the same handling as leaving the field after typing.
    Q_EMIT picker->edit()->editingFinished();
    EXPECT_EQ(settings.slot(2)->folder(), missing) << "saved all the same";
    // The missing state is exposed both as the folderMissing property and as a tooltip that starts
    // with the folder's path.
    EXPECT_TRUE(picker->property("folderMissing").toBool());
    EXPECT_TRUE(
        picker->toolTip().startsWith(QStringLiteral("De map ") + missing + QStringLiteral(" bestaat niet")));

    picker->edit()->setText(dir.path());
    // An existing folder clears the property and empties the tooltip.
    Q_EMIT picker->edit()->editingFinished();
    EXPECT_FALSE(picker->property("folderMissing").toBool());
    EXPECT_TRUE(picker->toolTip().isEmpty());
}

TEST_F(WindowExplains, NoticesThatComeTogetherShareTheirBalloon)
{
    formCreate();
    // The same failed outcome is sent twice with different file names, as two jobs that fail one
    // after the other.
    JobOutcome failed;
    failed.slot = 1;
    failed.result = JobOutcome::Result::Failed;
    failed.reason = QStringLiteral("printer weigert opdrachten (kantoor)");
    failed.file = QStringLiteral("SP0001.TXT");
    Q_EMIT manager.jobFinished(failed);
    failed.file = QStringLiteral("SP0002.TXT");
    Q_EMIT manager.jobFinished(failed);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0],
        QStringLiteral("Spooler 1: SP0001.TXT wordt niet afgedrukt: printer weigert opdrachten (kantoor)"));
    // The second notice repeats the first and adds the new line below it, so notices that come
    // together share one balloon.
    EXPECT_EQ(notices[1],
        notices[0]
            + QStringLiteral("\nSpooler 1: SP0002.TXT wordt niet afgedrukt: printer weigert "
                             "opdrachten (kantoor)"));
    // The balloon that offers the start is one of its own.
    manager.stoppedByChange();
    // The notice that offers the start does not add to the earlier text; it starts with its own
    // words.
    EXPECT_TRUE(notices.back().startsWith(QStringLiteral("Quillmar drukt niet meer af")));
}

TEST_F(WindowExplains, OpeningAPdfWithoutAViewerSaysWhatToDo)
{
    // The history entry is written before the window exists; its target is a small file that
    // begins like a PDF.
    JobOutcome pdf;
    pdf.time = QDateTime::currentDateTime();
    pdf.slot = 3;
    pdf.file = QStringLiteral("SP0007.TXT");
    pdf.target = dir.write(QStringLiteral("SP0007.PDF"), "%PDF-1.4");
    ASSERT_TRUE(history.append(pdf));
    formCreate();
    HistoryDialog* dialog = shell->showHistory();
    // Selecting the first row is what enables the Open button.
    dialog->list()->setCurrentItem(dialog->list()->topLevelItem(0));
    ASSERT_TRUE(dialog->openButton()->isEnabled());
    // No desktop opener and no viewer to be found.
    const QByteArray path = qgetenv("PATH");
    // PATH is set to the test folder, where no opener can be found, and restored right after the
    // click and before any ASSERT, so a failing check cannot leave PATH changed.
    qputenv("PATH", dir.path().toUtf8());
    dialog->openButton()->click();
    qputenv("PATH", path);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(
        QStringLiteral("Er is geen programma gevonden dat PDF-bestanden opent")));
    // The message ends with the PDF's path, so the user can find the file by hand.
    EXPECT_TRUE(messages.shown[0].endsWith(pdf.target));
}

// A printed row goes when its time is over, also while nothing happens in its folder and the
// manager is stopped.
TEST_F(WindowExplains, APrintedRowGoesWhenItsTimeIsOver)
{
    if (!PrintServer::available())
        GTEST_SKIP() << "no private print server (run under scripts/test)";
    qint64 now = 0;
    // The lambda captures now by reference, so each later assignment moves the manager's clock.
    manager.setClock([&] { return now; });
    QDir(dir.path()).mkdir(QStringLiteral("spool"));
    dir.write(QStringLiteral("spool/SP0001.TXT"), "regel 1\r\n");
    writeSettings("[Spooler1]\nActief=1\nPrinter=quillmar-raw\nRAW=1\nDirectory="
        + dir.file(QStringLiteral("spool")).toUtf8() + "\n");
    formCreate();
    auto* list = widget<StatusList>(QStringLiteral("dxTreeList1"));
    widget<QToolButton>(QStringLiteral("SpeedButton1"))->click();
    // waitForCycle lets one cycle finish, after which the list holds the one spooled file as
    // Printed.
    manager.waitForCycle();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), StateWords(FileState::Printed));

    // One millisecond before ShowPrintedMs the row stays, and one after it the row goes.
    // fadePrinted is called directly, with no folder activity.
    now = SpoolManager::ShowPrintedMs - 1;
    manager.fadePrinted();
    EXPECT_EQ(list->topLevelItemCount(), 1);
    now = SpoolManager::ShowPrintedMs + 1;
    manager.fadePrinted();
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

} // namespace
