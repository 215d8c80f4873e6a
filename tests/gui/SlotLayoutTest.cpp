/*
 * Checks the layout of a slot tab's optional strips (PDF folder and page settings) as its output
 * mode changes. A parameterized test clicks each of three mode buttons on tab 2 and compares which
 * strips show, their tops and the status area's top. Two more tests cover leaving PDF mode and a
 * slot with no mode set.
 */
#include "ShellFixture.h"
#include "ui/FolderPicker.h"
#include "ui/SlotPage.h"
#include "ui/StatusList.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

using namespace quillmar::core;
using namespace quillmar::ui;

namespace {

// Expected layout for one mode; the tops are y positions in pixels within the page, checked only
// for strips that show.
struct ModeLayout
{
    const char* button; // the mode's radio button on tab 2 (numbers 4, 5, 6)
    bool pdfFolderShown;
    bool pageSettingsShown;
    int pdfFolderTop;
    int pageSettingsTop;
    int statusTop;
};

class SlotLayout : public ShellFixture, public testing::WithParamInterface<ModeLayout>
{
};

TEST_P(SlotLayout, StripsFollowTheOutputModeOfTheirOwnTab)
{
    formCreate();
    const ModeLayout& expected = GetParam();
    // Tab 2 starts in another mode, so every case is a change the user makes.
    settings.slot(2)->setOutputMode(
        std::string_view(expected.button) == "cxRadioButton6" ? OutputMode::Rtf : OutputMode::Pdf);
    // Slot 3 is put in PDF mode so that its page can be checked against the layout with both
    // strips (230).
    settings.slot(3)->setOutputMode(OutputMode::Pdf);
    window().showSlot(2);

    QTest::mouseClick(widget<QRadioButton>(QLatin1String(expected.button)), Qt::LeftButton);

    SlotPage* page = window().page(2);
    EXPECT_EQ(!page->pdfFolderPanel()->isHidden(), expected.pdfFolderShown);
    EXPECT_EQ(!page->pageSettings()->isHidden(), expected.pageSettingsShown);
    if (expected.pdfFolderShown) {
        EXPECT_EQ(page->pdfFolderPanel()->y(), expected.pdfFolderTop);
    }
    if (expected.pageSettingsShown) {
        EXPECT_EQ(page->pageSettings()->y(), expected.pageSettingsTop);
        EXPECT_EQ(page->pageSettings()->title(), QStringLiteral("Pagina-instellingen"));
    }
    EXPECT_EQ(page->statusHeader()->y(), expected.statusTop);
    // The list sits 23 pixels below its header, e.g. 86 gives 109, and reaches the page's last row
    // of pixels.
    EXPECT_EQ(page->statusList()->y(), expected.statusTop + 23);
    EXPECT_EQ(page->statusList()->geometry().bottom(), page->height() - 1);

    // The other tabs keep the layout of their own modes.
    EXPECT_EQ(window().page(1)->statusHeader()->y(), 86);
    EXPECT_EQ(window().page(3)->statusHeader()->y(), 230);
}

// With no strip the status starts at 86; page settings alone go at 86 with the status at 200; with
// the folder at 86, page settings follow at 116 and the status at 230, so each case adds a
// 114-pixel page-settings strip and the folder strip takes 30.
INSTANTIATE_TEST_SUITE_P(Modes, SlotLayout,
    testing::Values(ModeLayout { "cxRadioButton4", false, false, 0, 0, 86 },
        ModeLayout { "cxRadioButton5", false, true, 0, 86, 200 },
        ModeLayout { "cxRadioButton6", true, true, 86, 116, 230 }));

class SlotLayoutFixture : public ShellFixture
{
};

TEST_F(SlotLayoutFixture, LeavingPdfHidesTheFolderButKeepsIt)
{
    // PDF=1 makes slot 1 start in PDF mode, so the folder strip shows and page settings sit below
    // it at 116.
    writeSettings("[Spooler1]\nPDF=1\nDirectoryPDF=/srv/pdf\n");
    formCreate();
    SlotPage* page = window().page(1);
    EXPECT_FALSE(page->pdfFolderPanel()->isHidden());
    EXPECT_EQ(page->pageSettings()->y(), 116);

    QTest::mouseClick(widget<QRadioButton>(QStringLiteral("cxRadioButton1")), Qt::LeftButton);
    EXPECT_TRUE(page->pdfFolderPanel()->isHidden());
    EXPECT_TRUE(page->pageSettings()->isHidden());
    // The hidden folder picker still holds /srv/pdf, and the settings file keeps the line.
    EXPECT_EQ(widget<FolderPicker>(QStringLiteral("LMDBrowseEdit6"))->value(), QStringLiteral("/srv/pdf"));
    EXPECT_TRUE(settingsFile().contains("DirectoryPDF=/srv/pdf"));
}

TEST_F(SlotLayoutFixture, NoOutputModeChecksNoButtonAndHidesBothStrips)
{
    // All three mode flags are off, so no mode button on tab 4 starts checked.
    writeSettings("[Spooler4]\nRAW=0\nRTF=0\nPDF=0\n");
    formCreate();
    for (int n : { 10, 11, 12 })
        EXPECT_FALSE(widget<QRadioButton>(QStringLiteral("cxRadioButton%1").arg(n))->isChecked()) << n;
    // With no mode set the status area starts at 86, as in the layout with no strip.
    EXPECT_EQ(window().page(4)->statusHeader()->y(), 86);
    // The user can still choose a mode.
    QTest::mouseClick(widget<QRadioButton>(QStringLiteral("cxRadioButton11")), Qt::LeftButton);
    EXPECT_EQ(settings.slot(4)->outputMode(), OutputMode::Rtf);
}

} // namespace
