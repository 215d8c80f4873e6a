/*
 * Checks the history window on its own, against a history file in a temporary folder. It sorts
 * each column by the value behind its cells, filters by slot, result and free text, including
 * outcomes added while the window is open, and exports the visible rows as CSV. The fixture builds
 * the dialog on an empty history and then appends four outcomes, so even the first rows reach the
 * window as new outcomes. One helper builds outcomes and another reads back the visible file names
 * in display order.
 */
#include "engine/JobHistory.h"
#include "support/TempDir.h"
#include "ui/HistoryDialog.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace quillmar::engine;
using namespace quillmar::ui;

namespace {

// Fills every field the window shows; reason defaults to empty.
JobOutcome Outcome(const char* file, const QDateTime& time, int slot, JobOutcome::Result result, int pages,
    qint64 bytes, const char* target, const char* reason = "")
{
    JobOutcome o;
    o.file = QString::fromUtf8(file);
    o.time = time;
    o.slot = slot;
    o.result = result;
    o.pages = pages;
    o.bytes = bytes;
    o.target = QString::fromUtf8(target);
    o.reason = QString::fromUtf8(reason);
    return o;
}

// Four outcomes whose cells sort otherwise as texts than as what they stand for: a date of
// the new year before one of the old, 9 pages before 10, 999 bytes before 1,2 kB.
class HistoryWindow : public testing::Test
{
protected:
    // All members are built before this body runs, so the dialog already exists and receives these
    // four appends as they happen.
    HistoryWindow()
        : history(dir.file(JobHistory::FileName))
    {
        // One minute before the year changes; the others follow at one, two and three minutes, so
        // the last three fall on the first day of the new year.
        const QDateTime oldYear(QDate(2026, 12, 31), QTime(23, 59));
        using R = JobOutcome::Result;
        for (const JobOutcome& o : {
                 Outcome("SP0001.TXT", oldYear, 2, R::Printed, 9, 999, "kantoor"),
                 Outcome("SP0002.TXT", oldYear.addSecs(60), 1, R::Failed, 0, 1234, "magazijn",
                     "printer weigert opdrachten (magazijn)"),
                 Outcome("SP0003.TXT", oldYear.addSecs(120), 3, R::Printed, 10, 5'000'000,
                     "/srv/pdf/SP0003.PDF", "lettertype \"Courier New\"; vervangen door Liberation Mono"),
                 Outcome("SP0004.TXT", oldYear.addSecs(180), 1, R::Skipped, 1, 10, "kantoor"),
             })
            EXPECT_TRUE(history.append(o));
    }

    // Lists the first six characters of each file name for rows not hidden by a filter, top to
    // bottom.
    QStringList files() const
    {
        QStringList names;
        for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = dialog.list()->topLevelItem(i);
            if (!item->isHidden())
                names.append(item->text(HistoryDialog::FileColumn).left(6));
        }
        return names;
    }

    TempDir dir;
    JobHistory history;
    // Declared after history so it is built on it; the second argument is left empty.
    HistoryDialog dialog { history, {} };
};

TEST_F(HistoryWindow, SortsEveryColumnByWhatItsCellsStandFor)
{
    // Newest first before any click: SP0004, at two minutes past midnight, is on top.
    EXPECT_EQ(files(), QStringList({ "SP0004", "SP0003", "SP0002", "SP0001" }));
    EXPECT_EQ(dialog.list()->topLevelItem(1)->text(HistoryDialog::PagesColumn), QStringLiteral("10"));
    // 5,000,000 bytes is about 4.77 MiB, shown rounded to one decimal with a comma.
    EXPECT_EQ(dialog.list()->topLevelItem(1)->text(HistoryDialog::SizeColumn), QStringLiteral("4,8 MB"));
    // The failed job's zero pages show as an empty cell, which sorts first in the pages column
    // below.
    EXPECT_EQ(dialog.list()->topLevelItem(2)->text(HistoryDialog::PagesColumn), QString());

    struct Case
    {
        int column;
        QStringList ascending;
    };
    // By time SP0001 comes first although its 2026 date text would sort last; by pages 9 comes
    // before 10; by size the order is 10, 999, 1234, then 5,000,000 bytes.
    const Case cases[] = {
        { HistoryDialog::TimeColumn, { "SP0001", "SP0002", "SP0003", "SP0004" } },
        { HistoryDialog::SlotColumn, { "SP0002", "SP0004", "SP0001", "SP0003" } },
        { HistoryDialog::FileColumn, { "SP0001", "SP0002", "SP0003", "SP0004" } },
        { HistoryDialog::ResultColumn, { "SP0001", "SP0003", "SP0002", "SP0004" } },
        { HistoryDialog::PagesColumn, { "SP0002", "SP0004", "SP0001", "SP0003" } },
        { HistoryDialog::SizeColumn, { "SP0004", "SP0001", "SP0002", "SP0003" } },
        { HistoryDialog::TargetColumn, { "SP0003", "SP0001", "SP0004", "SP0002" } },
        { HistoryDialog::ReasonColumn, { "SP0001", "SP0004", "SP0003", "SP0002" } },
    };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QHeaderView* header = dialog.list()->header();
    for (const Case& c : cases) {
        // A click sorts; a second click on the same header turns the order round.
        if (header->sortIndicatorSection() == c.column)
            dialog.list()->sortByColumn(c.column, Qt::AscendingOrder);
        else
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(c.column) + header->sectionSize(c.column) / 2,
                    header->height() / 2));
        // A click may leave the order descending; forcing ascending lets each expected list read
        // one way.
        if (header->sortIndicatorOrder() == Qt::DescendingOrder)
            dialog.list()->sortByColumn(c.column, Qt::AscendingOrder);
        EXPECT_EQ(header->sortIndicatorSection(), c.column);
        EXPECT_EQ(files(), c.ascending) << "column " << c.column;
    }
    // The outcome behind a row follows the sort.
    EXPECT_EQ(dialog.outcome(0).file, QStringLiteral("SP0001.TXT"));
}

TEST_F(HistoryWindow, FiltersBySlotResultAndTextAlsoForNewOutcomes)
{
    dialog.show();
    // Index 1 picks slot 1, which holds SP0002 and SP0004.
    dialog.slotFilter()->setCurrentIndex(1);
    EXPECT_EQ(files(), QStringList({ "SP0004", "SP0002" }));
    dialog.resultFilter()->setCurrentText(QStringLiteral("fout bij afdrukken"));
    EXPECT_EQ(files(), QStringList({ "SP0002" }));
    dialog.slotFilter()->setCurrentIndex(0);
    // Index 0 of each filter shows all rows again.
    dialog.resultFilter()->setCurrentIndex(0);

    // Ctrl+F goes to the search field; the text is looked for in every column, in any case.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keySequence(&dialog, QKeySequence::Find);
    EXPECT_EQ(dialog.focusWidget(), dialog.textFilter());
    // The upper-case text still matches kantoor, the target of SP0001 and SP0004.
    QTest::keyClicks(dialog.textFilter(), QStringLiteral("KANTOOR"));
    EXPECT_EQ(files(), QStringList({ "SP0004", "SP0001" }));
    // The label counts visible rows out of all rows.
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral("2 van 4 opdrachten"));

    // A row the filter hides is no selection for the buttons.
    dialog.list()->setCurrentItem(dialog.list()->topLevelItem(0));
    // This filter hides the current row SP0004.
    dialog.textFilter()->setText(QStringLiteral("magazijn"));
    EXPECT_EQ(files(), QStringList({ "SP0002" }));

    // New outcomes go where the sort puts them, hidden unless they pass the filter.
    const QDateTime later = QDateTime(QDate(2027, 1, 2), QTime(8, 0));
    ASSERT_TRUE(
        history.append(Outcome("SP0005.TXT", later, 2, JobOutcome::Result::Printed, 2, 50, "kantoor")));
    ASSERT_TRUE(history.append(
        Outcome("SP0006.TXT", later, 1, JobOutcome::Result::Cancelled, 0, 50, "magazijn", "afgebroken")));
    // SP0006 passes the magazijn filter and sorts above SP0002 by its later time; SP0005 stays
    // hidden.
    EXPECT_EQ(files(), QStringList({ "SP0006", "SP0002" }));
    dialog.textFilter()->clear();
    EXPECT_EQ(files(), QStringList({ "SP0006", "SP0005", "SP0004", "SP0003", "SP0002", "SP0001" }));
    // After clearing, row 1 is SP0005, so outcome follows the displayed order for new rows too.
    EXPECT_EQ(dialog.outcome(1).file, QStringLiteral("SP0005.TXT"));
}

TEST_F(HistoryWindow, ExportsTheRowsShownAsCsvForASpreadsheet)
{
    // Index 3 keeps only slot 3, so one data row follows the header.
    dialog.slotFilter()->setCurrentIndex(3);
    const QString path = dir.file(QStringLiteral("export.csv"));
    // The hook stands in for the file chooser, so the button writes straight to this path.
    dialog.onChooseExportFile([&] { return path; });
    dialog.exportButton()->click();
    const QByteArray csv = dir.read(QStringLiteral("export.csv"));
    // The export begins with the three-byte UTF-8 byte order mark; mid(3) drops it before
    // comparing.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Fields are separated by semicolons and lines end in CRLF; the reason, which holds a
    // semicolon and quotes, is wrapped in quotes with its inner quotes doubled.
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)),
        QStringLiteral("Tijd;Spooler;Bestand;Resultaat;Pagina's;Grootte;Printer of PDF-bestand;Melding\r\n"
                       "01-01-2027 00:01:00;3;SP0003.TXT;afgedrukt;10;4,8 MB;/srv/pdf/SP0003.PDF;"
                       "\"lettertype \"\"Courier New\"\"; vervangen door Liberation Mono\"\r\n"));

    // A place that cannot be written says so and leaves nothing.
    QString error;
    // The missing folder is not created, and the error text is returned through the pointer.
    EXPECT_FALSE(dialog.exportTo(dir.file(QStringLiteral("geen map/export.csv")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("kon niet worden opgeslagen als")));
    EXPECT_FALSE(QDir(dir.file(QStringLiteral("geen map"))).exists());
}

} // namespace
