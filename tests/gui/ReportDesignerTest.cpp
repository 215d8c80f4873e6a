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
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QByteArray Job
    = "{RBUILDER:factuur.qrl}\r\n{HOOFDVELDEN}\r\n[KLANT] 30\r\n[DATUM] 10\r\n{EINDEHOOFDVELDEN}\r\n"
      "{DETAILVELDEN}\r\n[OMSCHRIJVING] 40\r\n{EINDEDETAILVELDEN}\r\n"
      "{HOOFDDATA}\r\n[KLANT] Bakkerij Van Dijk\r\n[DATUM] 14-03-2024\r\n{EINDEHOOFDDATA}\r\n"
      "{DETAILDATA}\r\n[OMSCHRIJVING] Kopieerpapier\r\n{EINDEDETAILDATA}\r\n{EINDERAPPORT}\r\n";

void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    const QPointF global = widget->mapToGlobal(pos);
    QMouseEvent event(type, pos, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void drag(QWidget* widget, QPointF from, QPointF to)
{
    mouse(widget, QEvent::MouseButtonPress, from);
    mouse(widget, QEvent::MouseMove, (from + to) / 2);
    mouse(widget, QEvent::MouseMove, to);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void doubleClickField(QTreeWidget* fields, const QString& name)
{
    const QList<QTreeWidgetItem*> found = fields->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    const QPointF at = fields->visualItemRect(found.first()).center();
    mouse(fields->viewport(), QEvent::MouseButtonPress, at);
    mouse(fields->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    mouse(fields->viewport(), QEvent::MouseButtonDblClick, at);
    mouse(fields->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

class ReportDesignerTest : public testing::Test
{
protected:
    TestServices t { std::make_unique<NoPrintServer>() };
    TempDir& dir = t.dir;
    ReportJobs jobs { t.services(), dir.path() };
    QString job = dir.write(QStringLiteral("SP0001.TXT"), Job);
    QString layoutFile = dir.file(QStringLiteral("factuur.qrl"));
};

TEST_F(ReportDesignerTest, AFieldAddedMovedAndSavedPrintsWithTheNextJob)
{
    jobs.setDesignStep([&](DesignSession& session) {
        ReportDesigner designer(session);
        designer.show();
        DesignerCanvas* canvas = designer.canvas();
        auto* fields = designer.findChild<QTreeWidget*>(QStringLiteral("fieldList"));
        ASSERT_NE(fields, nullptr);
        EXPECT_EQ(fields->findItems(QStringLiteral("OMSCHRIJVING"), Qt::MatchRecursive).size(), 1);

        // Click into the empty page header, then add the master field KLANT there.
        mouse(canvas, QEvent::MouseButtonPress, canvas->bandOrigin(BandKind::PageHeader) + QPointF(5, 5));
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
        const QRectF placed = canvas->itemRect(BandKind::PageHeader, 0);
        drag(canvas, placed.center(), placed.center() + QPointF(30 * pxPerMm, 0));
        const QRectF moved = canvas->itemRect(BandKind::PageHeader, 0);
        drag(canvas, QPointF(moved.right(), moved.center().y()),
            QPointF(moved.right() + 20 * pxPerMm, moved.center().y()));
        EXPECT_EQ(header[0].rect, QRectF(30, 0, 60, 5));
        EXPECT_TRUE(designer.modified());

        designer.findChild<QAction*>(QStringLiteral("actSave"))->trigger();
        EXPECT_FALSE(designer.modified());
        designer.accept();
    });
    EXPECT_TRUE(jobs.RunReportJob(QString(), job, true, 0));

    const ReportLayout saved = LoadLayoutFile(layoutFile);
    ASSERT_EQ(saved.band(BandKind::PageHeader).items.size(), 1u);
    EXPECT_EQ(saved.band(BandKind::PageHeader).items[0].rect, QRectF(30, 0, 60, 5));
    EXPECT_TRUE(jobs.layout() == saved);

    // The next job loads the saved layout and prints the field with the job's value.
    QStringList printed;
    int previewPages = 0;
    jobs.setDesignStep([&](DesignSession& session) {
        const TableReportValues values(session.master, session.detail);
        printed = PdfPageTexts(RenderReportPdf(session.layout, values, session.documentName));
        previewPages = ReportPreviewDialog(session.layout, values).pageCount();
    });
    EXPECT_TRUE(jobs.RunReportJob(QString(), job, true, 0));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Bakkerij Van Dijk"))) << printed[0].toStdString();
    EXPECT_EQ(previewPages, 1);
}

TEST_F(ReportDesignerTest, AFileThatIsNoLayoutIsReplacedOnlyWhenTheUserAgrees)
{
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
                    if (w->inherits("QMessageBox"))
                        QMetaObject::invokeMethod(w, "reject");
                }
            },
            Qt::QueuedConnection);
        saved = designer.save();
        designer.reject();
    });
    jobs.RunReportJob(QString(), job, true, 0);
    EXPECT_FALSE(saved);
    EXPECT_EQ(dir.read(QStringLiteral("factuur.qrl")), QByteArray("TPF0 another program's layout"));
}

TEST_F(ReportDesignerTest, TheMenuEntryOpensTheDesignerModallyAndReportsReadingErrors)
{
    QStringList opened;
    // Closes each designer as soon as it shows, noting which one it was.
    const auto closeDesigner = [&opened] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        opened << modal->objectName() + u' ' + modal->windowTitle();
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    };
    QTimer::singleShot(0, closeDesigner);
    DesignReportJob(nullptr, jobs, job);
    EXPECT_EQ(opened, QStringList { QStringLiteral("ppDesigner1 Rapportontwerp - factuur.qrl") });
    EXPECT_FALSE(jobs.busy());

    DesignReportJob(nullptr, jobs, dir.write(QStringLiteral("fout.txt"), "{RBUILDER:x}\r\n{DETAILDATA}\r\n"));
    ASSERT_EQ(t.messages.shown.size(), 1);
    EXPECT_TRUE(t.messages.shown[0].startsWith(QStringLiteral("Regel 2: ")))
        << t.messages.shown[0].toStdString();
}

} // namespace

namespace {

// The layout as a save writes it and a later job loads it again.
ReportLayout savedAndLoaded(const ReportLayout& layout)
{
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
    const Case cases[] = {
        { true, 6000, QRectF(0, 0, 4000, 5) },
        { false, -6000, QRectF(-3960, 0, 4000, 5) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightEdge ? "right edge" : "left edge");
        ReportLayout layout;
        DesignerCanvas canvas(layout);
        LayoutItem item;
        item.text = QStringLiteral("Totaal");
        item.rect = QRectF(0, 0, 40, 5);
        canvas.addItem(BandKind::Detail, item);
        const QRectF placed = canvas.itemRect(BandKind::Detail, 0);
        const QPointF handle(c.rightEdge ? placed.right() : placed.left(), placed.center().y());
        const double pxPerMm = canvas.logicalDpiX() / 25.4;
        drag(&canvas, handle, handle + QPointF(c.dragMm * pxPerMm, 0));

        const ReportLayout loaded = savedAndLoaded(layout);
        ASSERT_EQ(loaded.band(BandKind::Detail).items.size(), 1u);
        EXPECT_EQ(loaded.band(BandKind::Detail).items[0].rect, c.expected);
    }
}
