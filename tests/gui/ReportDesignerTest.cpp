/*
 * Tests the report designer as the report-job runner opens it. The fixture makes test services
 * with no print server, a ReportJobs over a temporary directory, and writes a job file that names
 * factuur.qrl. Each test hands the runner a design step through setDesignStep; RunReportJob or
 * DesignLayoutFile calls it with a DesignSession, and the step drives a ReportDesigner with sent
 * mouse and key events before the test checks the layout, the undo stack and the bytes on disk.
 * Modal dialogs are answered by timers or queued calls armed before the call that blocks. The last
 * tests use a bare DesignerCanvas and round-trip the layout through a file.
 */
#include "ui/designer/ReportDesigner.h"

#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportJobs.h"
#include "reportjobs/ReportPdf.h"
#include "support/NoPrintServer.h"
#include "support/PdfText.h"
#include "support/TempDir.h"
#include "support/TestServices.h"
#include "ui/designer/DefineReportDefinition.h"
#include "ui/designer/DesignerCanvas.h"
#include "ui/designer/ReportPreviewDialog.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace quillmar::output;
using namespace quillmar::reportjobs;
using namespace quillmar::ui;

namespace {

// A job with CRLF lines: the first names the layout file, then blocks for header and detail
// fields, each field name followed by a number, and blocks with one value per field. Bakkerij Van
// Dijk is the KLANT value that the first test later finds in the printed PDF.
const QByteArray Job
    = "{RBUILDER:factuur.qrl}\r\n{HOOFDVELDEN}\r\n[KLANT] 30\r\n[DATUM] 10\r\n{EINDEHOOFDVELDEN}\r\n"
      "{DETAILVELDEN}\r\n[OMSCHRIJVING] 40\r\n{EINDEDETAILVELDEN}\r\n"
      "{HOOFDDATA}\r\n[KLANT] Bakkerij Van Dijk\r\n[DATUM] 14-03-2024\r\n{EINDEHOOFDDATA}\r\n"
      "{DETAILDATA}\r\n[OMSCHRIJVING] Kopieerpapier\r\n{EINDEDETAILDATA}\r\n{EINDERAPPORT}\r\n";

// Sends the event synchronously, so the widget has handled it before this returns. The button that
// changed is always the left one; buttons is the state after the event, which is why a release
// passes NoButton.
void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    // The global position is mapped from the widget position, so both coordinates in the event
    // describe the same point.
    const QPointF global = widget->mapToGlobal(pos);
    QMouseEvent event(type, pos, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Press, a move to the midpoint, a move to the target, then release: two moves in one press, which
// the undo test expects to become a single undo step.
void drag(QWidget* widget, QPointF from, QPointF to)
{
    mouse(widget, QEvent::MouseButtonPress, from);
    mouse(widget, QEvent::MouseMove, (from + to) / 2);
    mouse(widget, QEvent::MouseMove, to);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Gives the tree the same press, release, double-click, release sequence a real double click
// produces, at the centre of the item's row in viewport coordinates.
void doubleClickField(QTreeWidget* fields, const QString& name)
{
    const QList<QTreeWidgetItem*> found = fields->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    // Exactly one match is required; a failed ASSERT only leaves this helper, and the calling test
    // then goes on.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    const QPointF at = fields->visualItemRect(found.first()).center();
    mouse(fields->viewport(), QEvent::MouseButtonPress, at);
    mouse(fields->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    mouse(fields->viewport(), QEvent::MouseButtonDblClick, at);
    mouse(fields->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Members are built in declaration order: dir refers into t, jobs reads dir's path, and job writes
// the job file while the fixture is constructed. layoutFile is only a path; no file is written
// there.
class ReportDesignerTest : public testing::Test
{
protected:
    TestServices t { std::make_unique<NoPrintServer>() };
    TempDir& dir = t.dir;
    ReportJobs jobs { t.ports(), dir.path(), dir.path() };
    QString job = dir.write(QStringLiteral("SP0001.TXT"), Job);
    QString layoutFile = dir.file(QStringLiteral("factuur.qrl"));
};

TEST_F(ReportDesignerTest, AFieldAddedMovedAndSavedPrintsWithTheNextJob)
{
    // The step runs inside RunReportJob below, so the references it captures are still alive and
    // the checks after the call see its effects.
    jobs.setDesignStep([&](DesignSession& session) {
        ReportDesigner designer(session);
        designer.show();
        DesignerCanvas* canvas = designer.canvas();
        auto* fields = designer.findChild<QTreeWidget*>(QStringLiteral("fieldList"));
        ASSERT_NE(fields, nullptr);
        EXPECT_EQ(fields->findItems(QStringLiteral("OMSCHRIJVING"), Qt::MatchRecursive).size(), 1);

        // Click into the empty page header, then add the master field KLANT there.
        mouse(canvas, QEvent::MouseButtonPress, canvas->bandOrigin(BandKind::PageHeader) + QPointF(5, 5));
        // Releasing with no button held completes the click, which makes the page header the
        // current band for the field added next.
        mouse(canvas, QEvent::MouseButtonRelease, canvas->bandOrigin(BandKind::PageHeader) + QPointF(5, 5),
            Qt::NoButton);
        EXPECT_EQ(canvas->currentBand(), BandKind::PageHeader);
        doubleClickField(fields, QStringLiteral("KLANT"));
        const auto& header = designer.layout().band(BandKind::PageHeader).items;
        ASSERT_EQ(header.size(), 1u);
        EXPECT_EQ(header[0].kind, ItemKind::MasterField);
        EXPECT_EQ(header[0].field, QStringLiteral("KLANT"));

        // Move it 30 mm to the right and make it 20 mm wider with the mouse.
        const double pxPerMm = canvas->logicalDpiX() / 25.4;
        // itemRect is in canvas pixels, while layout rects are in millimetres; pxPerMm converts,
        // for example 96 dpi gives about 3.78 px per mm.
        const QRectF placed = canvas->itemRect(BandKind::PageHeader, 0);
        // A drag that starts at the item's centre moves it; the drag at the next step starts on
        // its right edge at half height and resizes it.
        drag(canvas, placed.center(), placed.center() + QPointF(30 * pxPerMm, 0));
        const QRectF moved = canvas->itemRect(BandKind::PageHeader, 0);
        drag(canvas, QPointF(moved.right(), moved.center().y()),
            QPointF(moved.right() + 20 * pxPerMm, moved.center().y()));
        // The field starts at (0, 0, 40, 5); moved 30 mm it sits at x = 30, and widened 20 mm its
        // width is 60.
        EXPECT_EQ(header[0].rect, QRectF(30, 0, 60, 5));
        EXPECT_TRUE(designer.modified());

        // Triggering the save action writes the file and clears the modified flag; accept then
        // ends the design step.
        designer.findChild<QAction*>(QStringLiteral("actSave"))->trigger();
        EXPECT_FALSE(designer.modified());
        designer.accept();
    });
    EXPECT_TRUE(jobs.RunReportJob(JobRequest {}, job, true));

    // The file on disk, the runner's layout and the designer's edits all have to agree.
    const ReportLayout saved = LoadLayoutFile(layoutFile);
    ASSERT_EQ(saved.band(BandKind::PageHeader).items.size(), 1u);
    EXPECT_EQ(saved.band(BandKind::PageHeader).items[0].rect, QRectF(30, 0, 60, 5));
    EXPECT_TRUE(jobs.layout() == saved);

    // The next job loads the saved layout and prints the field with the job's value.
    QStringList printed;
    int previewPages = 0;
    // The second step replaces the first and opens no designer: it renders the session's layout
    // with the job's values to a PDF and a preview.
    jobs.setDesignStep([&](DesignSession& session) {
        const TableReportValues values(session.master, session.detail);
        printed = PdfPageTexts(RenderReportPdf(session.layout, values, session.documentName));
        previewPages = ReportPreviewDialog(session.layout, values).pageCount();
    });
    EXPECT_TRUE(jobs.RunReportJob(JobRequest {}, job, true));
    // One page of text is expected, and it must carry the job's KLANT value.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Bakkerij Van Dijk"))) << printed[0].toStdString();
    EXPECT_EQ(previewPages, 1);
}

TEST_F(ReportDesignerTest, AFileThatIsNoLayoutIsReplacedOnlyWhenTheUserAgrees)
{
    // A file that does not start like a layout, so saving over it asks the user first.
    dir.write(QStringLiteral("factuur.qrl"), "TPF0 another program's layout");
    bool saved = true;
    jobs.setDesignStep([&](DesignSession& session) {
        ReportDesigner designer(session);
        designer.show();
        // Answer the question with "No" as soon as it shows.
        QMetaObject::invokeMethod(
            &designer,
            [] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    // The queued call runs once save's question starts its own event loop;
                    // rejecting the message box counts as the answer No.
                    if (w->inherits("QMessageBox"))
                        QMetaObject::invokeMethod(w, "reject");
                }
            },
            Qt::QueuedConnection);
        // Because the user said No, save reports failure and the foreign file keeps its bytes.
        saved = designer.save();
        designer.reject();
    });
    jobs.RunReportJob(JobRequest {}, job, true);
    EXPECT_FALSE(saved);
    EXPECT_EQ(dir.read(QStringLiteral("factuur.qrl")), QByteArray("TPF0 another program's layout"));
}

TEST_F(ReportDesignerTest, TheMenuEntryOpensTheDesignerModallyAndReportsReadingErrors)
{
    QStringList opened;
    // Closes each designer as soon as it shows, noting which one it was.
    const auto closeDesigner = [&opened] {
        // The timer fires inside the modal loop that DesignReportJob starts, so the active modal
        // widget is the designer.
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        opened << modal->objectName() + u' ' + modal->windowTitle();
        // The reject is queued so that this lambda returns before the designer's loop ends.
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    };
    // Armed before the blocking call; a zero-delay timer only fires once that call spins the event
    // loop.
    QTimer::singleShot(0, closeDesigner);
    DesignReportJob(nullptr, jobs, job);
    EXPECT_EQ(opened, QStringList { QStringLiteral("ppDesigner1 Rapportontwerp - factuur.qrl") });
    EXPECT_FALSE(jobs.busy());

    // A job whose second line is a data block with no field block before it; the error shown names
    // the line.
    DesignReportJob(nullptr, jobs, dir.write(QStringLiteral("fout.txt"), "{RBUILDER:x}\r\n{DETAILDATA}\r\n"));
    ASSERT_EQ(t.messages.shown.size(), 1);
    EXPECT_TRUE(t.messages.shown[0].startsWith(QStringLiteral("Regel 2: ")))
        << t.messages.shown[0].toStdString();
}

// A layout kept by hand: comments, blank lines, indentation of its own.
const QByteArray KeptLayout
    = "# Factuur\n"
      "QuillmarLayout 1\n"
      "page paper=\"A4\" width=210 height=297 orientation=portrait margins=15,15,15,15 "
      "printer=\"\"\n"
      "\n"
      "# kop\n"
      "band pageheader height=40\n"
      "    # de klant\n"
      "    item masterfield x=110.5 y=0 width=70 height=7 field=\"KLANT\" font=\"Arial\" "
      "size=11 style=regular align=right valign=top wrap=no\n"
      "    # een streep\n"
      "    item line x=0 y=38 width=180 height=1 pen=0.4\n"
      "band detail height=7\n"
      "  item detailfield x=0 y=1 width=120 height=6 field=\"OMSCHRIJVING\" font=\"Arial\" "
      "size=10 style=regular align=left valign=top wrap=no\n";

// Returns the first visible top-level widget of the given QObject type whose object name matches,
// any name when name is empty, or nullptr when none is found.
template <typename Widget> Widget* topLevel(const QString& name = {})
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Widget*>(w);
            found && found->isVisible() && (name.isEmpty() || w->objectName() == name))
            return found;
    }
    return nullptr;
}

TEST_F(ReportDesignerTest, EveryChangeUndoesBackToTheFileAndRedoesAgain)
{
    dir.write(QStringLiteral("factuur.qrl"), KeptLayout);
    jobs.setDesignStep([&](DesignSession& session) {
        ReportDesigner designer(session);
        designer.show();
        designer.activateWindow();
        // Waits until the window is active, so that the Ctrl key clicks below reach the designer's
        // shortcuts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
        DesignerCanvas* canvas = designer.canvas();
        const double pxPerMm = canvas->logicalDpiX() / 25.4;

        // 1. One drag of the customer's field, in two moves: one step.
        const QRectF klant = canvas->itemRect(BandKind::PageHeader, 0);
        // KLANT sits at x = 110.5; dragged 20 mm left it ends at 90.5, as checked below.
        drag(canvas, klant.center(), klant.center() - QPointF(20 * pxPerMm, 0));
        // 2. Its font size, typed in two edits of one field: one step.
        auto* size = designer.findChild<QDoubleSpinBox*>(QStringLiteral("itemFontSize"));
        // Two edits of the same spin box in a row merge into one undo step.
        size->setValue(1);
        size->setValue(14);
        // 3. A box from the tool bar, 4. the line deleted with the Delete key.
        designer.findChild<QAction*>(QStringLiteral("actAddbox"))->trigger();
        // Index 1 is still the line, since the new box is placed after it; Delete on the canvas
        // removes the line, which leaves the box at index 1.
        canvas->select(BandKind::PageHeader, 1);
        QTest::keyClick(canvas, Qt::Key_Delete);
        // 5. The detail band's height.
        canvas->select(BandKind::Detail, -1);
        designer.findChild<QDoubleSpinBox*>(QStringLiteral("bandHeight"))->setValue(9.5);

        const ReportLayout edited = designer.layout();
        const auto& header = edited.band(BandKind::PageHeader).items;
        ASSERT_EQ(header.size(), 2u);
        EXPECT_EQ(header[0].rect, QRectF(90.5, 0, 70, 7));
        EXPECT_EQ(header[0].font.size, 14);
        EXPECT_EQ(header[1].kind, ItemKind::Box);
        // Five steps: drag, font size, add box, delete line, band height.
        EXPECT_EQ(designer.undoStack()->count(), 5);
        EXPECT_TRUE(designer.modified());

        // Five undos return to the file as loaded: the formatted layout equals the kept text byte
        // for byte, comments and indentation included.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&designer, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(designer.modified());
        EXPECT_EQ(FormatLayout(designer.layout()), KeptLayout);
        EXPECT_EQ(canvas->selectedIndex(), 0) << "the first change's item is selected again";

        // Ctrl+Y and Ctrl+Shift+Z both redo; three plus two re-apply all five steps.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&designer, Qt::Key_Y, Qt::ControlModifier);
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(&designer, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(designer.layout() == edited);
        EXPECT_TRUE(designer.save());
        designer.reject();
    });
    jobs.DesignLayoutFile(layoutFile);

    // What was not changed keeps its line, and every comment stays.
    const QByteArray saved = dir.read(QStringLiteral("factuur.qrl"));
    // The written bytes parse to the same layout that loading the file gives.
    EXPECT_TRUE(LoadLayoutFile(layoutFile) == ParseLayout(saved));
    // Comments survive, and the detail field line keeps its two-space indent even though its
    // band's height changed.
    for (const char* kept : { "# Factuur\n", "# kop\n", "    # de klant\n", "    # een streep\n",
             "  item detailfield x=0 y=1 width=120 height=6 field=\"OMSCHRIJVING\"" })
        EXPECT_TRUE(saved.contains(kept)) << kept << "\n" << saved.toStdString();
    EXPECT_FALSE(saved.contains("item line")) << saved.toStdString();
}

TEST_F(ReportDesignerTest, SaveAsWritesTheNewFileWhichIsTheDesignersFromThenOn)
{
    dir.write(QStringLiteral("factuur.qrl"), KeptLayout);
    const QString copy = dir.file(QStringLiteral("kopie.qrl"));
    const QString other = dir.write(QStringLiteral("ander.qrl"), "QuillmarLayout 1\n# niet vervangen\n");
    // Picks a name in the file dialog; for a file that exists the question is answered No
    // and the dialog is then cancelled.
    const auto answer = [](const QString& name) {
        // On the next event-loop pass, the name is put into the save-as dialog and accepted. For
        // an existing file, accept raises the overwrite question; the inner timer, armed before
        // accept, fires inside that question's loop, answers No and then queues a cancel of the
        // dialog, which stays open after a No.
        QTimer::singleShot(0, [name] {
            auto* dialog = topLevel<QFileDialog>(QStringLiteral("saveAsDialog"));
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(name);
            if (QFileInfo::exists(name)) {
                QTimer::singleShot(0, [dialog] {
                    auto* question = topLevel<QMessageBox>();
                    ASSERT_NE(question, nullptr);
                    question->button(QMessageBox::No)->click();
                    QTimer::singleShot(0, dialog, &QDialog::reject);
                });
            }
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    jobs.setDesignStep([&](DesignSession& session) {
        ReportDesigner designer(session);
        designer.show();
        designer.findChild<QAction*>(QStringLiteral("actAddbox"))->trigger();

        answer(other);
        // A cancelled save-as leaves the designer on its old file.
        EXPECT_FALSE(designer.saveAs());
        EXPECT_EQ(designer.file(), layoutFile);

        answer(copy);
        // For a new name there is no question; from then on the designer's file and title follow
        // the copy.
        EXPECT_TRUE(designer.saveAs());
        EXPECT_EQ(designer.file(), copy);
        EXPECT_FALSE(designer.modified());
        EXPECT_TRUE(designer.windowTitle().endsWith(QStringLiteral("kopie.qrl")))
            << designer.windowTitle().toStdString();

        // The next change and save go to the new file.
        designer.findChild<QAction*>(QStringLiteral("actAddline"))->trigger();
        // The plain save goes to kopie.qrl, so factuur.qrl keeps the kept layout's text unchanged.
        EXPECT_TRUE(designer.save());
        designer.reject();
    });
    jobs.DesignLayoutFile(layoutFile);

    EXPECT_EQ(dir.read(QStringLiteral("factuur.qrl")), KeptLayout);
    EXPECT_EQ(dir.read(QStringLiteral("ander.qrl")), QByteArray("QuillmarLayout 1\n# niet vervangen\n"));
    const QByteArray saved = dir.read(QStringLiteral("kopie.qrl"));
    EXPECT_TRUE(saved.startsWith("# Factuur\n")) << saved.toStdString();
    const ReportLayout loaded = LoadLayoutFile(copy);
    const auto& detail = loaded.band(BandKind::Detail).items;
    // The detail field from the file, then the box and the line added in the designer.
    ASSERT_EQ(detail.size(), 3u);
    EXPECT_EQ(detail[1].kind, ItemKind::Box);
    EXPECT_EQ(detail[2].kind, ItemKind::Line);
}

TEST_F(ReportDesignerTest, ALayoutFileOpensByItselfWithTheLastJobsFieldsOrNone)
{
    dir.write(QStringLiteral("factuur.qrl"), KeptLayout);
    const QString other = dir.write(QStringLiteral("ander.qrl"), "QuillmarLayout 1\n");
    // The job names factuur.qrl: afterwards its fields are known for that layout only.
    jobs.setDesignStep([](DesignSession&) {});
    ASSERT_TRUE(jobs.RunReportJob(JobRequest {}, job, true));

    QStringList opened;
    const auto noteAndClose = [&opened] {
        auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_NE(designer, nullptr);
        auto* fields = designer->findChild<QTreeWidget*>(QStringLiteral("fieldList"));
        // Wildcard * with recursion counts every tree item, from which two are subtracted; the
        // job's three fields give 3 for factuur.qrl, while ander.qrl gets none.
        opened
            << QStringLiteral("%1, %2 fields")
                   .arg(designer->windowTitle())
                   .arg(fields->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive).size()
                       - 2);
        QMetaObject::invokeMethod(designer, "reject", Qt::QueuedConnection);
    };
    // A single-shot timer fires once, so it is armed again before each modal open.
    QTimer::singleShot(0, noteAndClose);
    OpenInDesigner(nullptr, jobs, layoutFile);
    QTimer::singleShot(0, noteAndClose);
    OpenInDesigner(nullptr, jobs, other);
    EXPECT_EQ(opened,
        QStringList({ QStringLiteral("Rapportontwerp - factuur.qrl, 3 fields"),
            QStringLiteral("Rapportontwerp - ander.qrl, 0 fields") }));
    EXPECT_FALSE(jobs.busy());

    // A missing file and one that is no layout are explained; no designer opens.
    OpenInDesigner(nullptr, jobs, dir.file(QStringLiteral("weg.qrl")));
    OpenInDesigner(nullptr, jobs, dir.write(QStringLiteral("vreemd.qrl"), "TPF0 binary"));
    ASSERT_EQ(t.messages.shown.size(), 2);
    EXPECT_TRUE(t.messages.shown[0].contains(QStringLiteral("weg.qrl: het bestand bestaat niet")))
        << t.messages.shown[0].toStdString();
    EXPECT_TRUE(t.messages.shown[1].contains(QStringLiteral("geen Quillmar-layout")))
        << t.messages.shown[1].toStdString();
}

TEST_F(ReportDesignerTest, PanelFitsAWideWindowPreviewFitsTheScreenSizesShowADecimalComma)
{
    dir.write(QStringLiteral("factuur.qrl"), KeptLayout);
    jobs.setDesignStep([&](DesignSession& session) {
        ReportDesigner designer(session);
        // A wide window, so the properties panel must fit its rows without cutting them off.
        designer.resize(1600, 900);
        designer.show();
        designer.canvas()->select(BandKind::PageHeader, 0);
        // Lets the selection fill the properties panel and lay it out before sizes are measured.
        QApplication::processEvents();

        // Every row of the properties panel shows whole.
        auto* scroll = designer.findChild<QScrollArea*>(QStringLiteral("propertiesScroll"));
        ASSERT_NE(scroll, nullptr);
        // Only visible direct children of the panel's widget are checked; each must end within the
        // viewport's width.
        for (QWidget* field : scroll->widget()->findChildren<QWidget*>()) {
            if (!field->isVisible() || field->parentWidget() != scroll->widget())
                continue;
            const QRect shown(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
            EXPECT_LE(shown.right(), scroll->viewport()->width()) << field->objectName().toStdString();
        }
        // The selected KLANT item sits at x = 110.5 and is shown with a decimal comma.
        EXPECT_EQ(
            designer.findChild<QDoubleSpinBox*>(QStringLiteral("itemX"))->text(), QStringLiteral("110,5 mm"));

        const TableReportValues values(session.master, session.detail);
        ReportPreviewDialog preview(designer.layout(), values, &designer);
        preview.show();
        // The preview's outer frame, title bar included, must fit the screen's available area.
        const QSize room = preview.screen()->availableGeometry().size();
        EXPECT_LE(preview.frameGeometry().width(), room.width());
        EXPECT_LE(preview.frameGeometry().height(), room.height());
        preview.reject();
        designer.reject();
    });
    jobs.DesignLayoutFile(layoutFile);
}

} // namespace

namespace {

// The layout as a save writes it and a later job loads it again.
ReportLayout savedAndLoaded(const ReportLayout& layout)
{
    // The layout is written with the same save the designer uses and read back with the same load
    // the runner uses.
    const TempDir dir;
    const QString file = dir.file(QStringLiteral("ver.qrl"));
    SaveLayoutFile(layout, file);
    return LoadLayoutFile(file);
}

} // namespace

TEST(DesignerCanvasReach, ArrowKeysKeepAnItemWhereTheLayoutFileCanHoldIt)
{
    ReportLayout layout;
    DesignerCanvas canvas(layout);
    LayoutItem item;
    item.text = QStringLiteral("Totaal");
    // Starts 10 mm short of the reach on both axes; 500 Shift steps right and up go far past it,
    // yet the reloaded rect is (4000, -4000, 10, 5).
    item.rect = QRectF(3990, -3990, 10, 5);
    canvas.addItem(BandKind::Detail, item);
    // Far more steps than the room left: the item stops at the edge of the reach.
    for (int i = 0; i < 500; ++i) {
        QTest::keyClick(&canvas, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&canvas, Qt::Key_Up, Qt::ShiftModifier);
    }

    const ReportLayout loaded = savedAndLoaded(layout);
    ASSERT_EQ(loaded.band(BandKind::Detail).items.size(), 1u);
    EXPECT_EQ(loaded.band(BandKind::Detail).items[0].rect, QRectF(4000, -4000, 10, 5));
}

TEST(DesignerCanvasReach, AnEdgeDraggedFarOutStopsWhereTheLayoutFileCanHoldTheItem)
{
    struct Case
    {
        bool rightEdge;
        double dragMm;
        QRectF expected;
    };
    // The right edge dragged 6000 mm widens the 40 mm item only to 4000 mm. The left edge dragged
    // -6000 mm stops at x = -3960, since the right edge stays at 40 and 40 - 4000 = -3960.
    const Case cases[] = {
        { true, 6000, QRectF(0, 0, 4000, 5) },
        { false, -6000, QRectF(-3960, 0, 4000, 5) },
    };
    for (const Case& c : cases) {
        // Labels any failure with the case it happened in.
        SCOPED_TRACE(c.rightEdge ? "right edge" : "left edge");
        ReportLayout layout;
        DesignerCanvas canvas(layout);
        LayoutItem item;
        item.text = QStringLiteral("Totaal");
        item.rect = QRectF(0, 0, 40, 5);
        canvas.addItem(BandKind::Detail, item);
        const QRectF placed = canvas.itemRect(BandKind::Detail, 0);
        // The drag handle is the chosen edge at half the item's height, in canvas pixels.
        const QPointF handle(c.rightEdge ? placed.right() : placed.left(), placed.center().y());
        const double pxPerMm = canvas.logicalDpiX() / 25.4;
        drag(&canvas, handle, handle + QPointF(c.dragMm * pxPerMm, 0));

        const ReportLayout loaded = savedAndLoaded(layout);
        ASSERT_EQ(loaded.band(BandKind::Detail).items.size(), 1u);
        EXPECT_EQ(loaded.band(BandKind::Detail).items[0].rect, c.expected);
    }
}
