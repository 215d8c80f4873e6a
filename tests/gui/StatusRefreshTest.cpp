/*
 * Covers how the status list on slot 1's tab gets and shows its rows. SetUp writes one spool file
 * into a watched folder and makes the window; the manager is stopped, so the list starts empty.
 * Two tests start one cycle from the refresh button or a double click, then wait for the file's
 * row. The other tests set the status model directly to test row updates under sorting, or switch
 * the indicators and check which labels show.
 */
#include "ShellFixture.h"
#include "ui/StatusList.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace quillmar::core;
using namespace quillmar::engine;
using namespace quillmar::ui;

namespace {

class StatusRefresh : public ShellFixture
{
protected:
    // Slot 1 watches a folder with one spool file; the manager stays stopped.
    void SetUp() override
    {
        QDir(dir.path()).mkdir(QStringLiteral("spool"));
        dir.write(QStringLiteral("spool/SP0001.TXT"), "hallo\r\n");
        writeSettings(QByteArray("[Spooler1]\nActief=1\nDirectory=")
            + dir.file(QStringLiteral("spool")).toUtf8() + "\n");
        formCreate();
        list = widget<StatusList>(QStringLiteral("dxTreeList1"));
        ASSERT_EQ(list->topLevelItemCount(), 0);
    }
    bool listShowsTheFile()
    {
        // qWaitFor keeps processing events until the condition holds or its default timeout (five
        // seconds) ends, so the cycle's result can arrive later.
        return QTest::qWaitFor([this] {
            return list->topLevelItemCount() == 1
                && list->topLevelItem(0)->text(0) == QStringLiteral("SP0001.TXT");
        });
    }

    StatusList* list = nullptr;
};

TEST_F(StatusRefresh, TheRefreshButtonRunsACycleWhileStopped)
{
    widget<QToolButton>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_TRUE(listShowsTheFile());
    // The button runs one cycle without starting the manager.
    EXPECT_FALSE(manager.IsRunning());
}

TEST_F(StatusRefresh, ADoubleClickOnAStatusListRunsACycle)
{
    QTest::mouseDClick(list->viewport(), Qt::LeftButton);
    EXPECT_TRUE(listShowsTheFile());
}

// A cycle reports each printed file as it goes; the line of that file changes, wherever
// the user's sort put it.
TEST_F(StatusRefresh, ARowsNewStatusReachesItsLineAlsoWhenSorted)
{
    StatusRows& rows = manager.statusRows();
    // Row 0 of the model is SP2.TXT and row 1 is SP1.TXT; setRowState below always uses model row
    // 0.
    rows.setRows(1,
        { { QStringLiteral("SP2.TXT"), FileState::Ready }, { QStringLiteral("SP1.TXT"), FileState::Ready } });
    auto statusOf = [this](const char* file) {
        const auto items = list->findItems(QLatin1String(file), Qt::MatchExactly, 0);
        return items.size() == 1 ? items[0]->text(1) : QString();
    };
    for (const bool sorted : { false, true }) {
        // Emitting sectionClicked on column 0 sorts the list, which moves SP1.TXT to the top while
        // SP2.TXT stays model row 0.
        if (sorted)
            list->header()->sectionClicked(0);
        rows.setRowState(1, 0, FileState::Printed);
        EXPECT_EQ(statusOf("SP2.TXT"), QStringLiteral("afgedrukt"));
        EXPECT_EQ(statusOf("SP1.TXT"), QStringLiteral("klaar voor afdrukken"));
        // Row 0 is put back to Ready, so the sorted pass starts from the same state.
        rows.setRowState(1, 0, FileState::Ready);
    }
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("SP1.TXT"));
}

TEST_F(StatusRefresh, IndicatorsShowOneOfEachPair)
{
    // isHidden is used because it reflects the label's own show or hide, even when the window is
    // not on screen.
    auto shown = [this](const char* name) { return !widget<QLabel>(QLatin1String(name))->isHidden(); };
    EXPECT_TRUE(shown("imgStopped") && !shown("ImgStarted") && shown("imgInactive") && !shown("imgActive"));
    indicators.setStarted(true);
    indicators.setActivity(Indicators::Activity::Active);
    EXPECT_TRUE(!shown("imgStopped") && shown("ImgStarted") && !shown("imgInactive") && shown("imgActive"));
    // Hidden hides both activity labels at once, unlike Active and Inactive, which each show one.
    indicators.setActivity(Indicators::Activity::Hidden); // while an output path prints
    EXPECT_TRUE(!shown("imgInactive") && !shown("imgActive"));
}

} // namespace
