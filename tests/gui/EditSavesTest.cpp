/*
 * Drives each kind of settings edit through the real window widgets and checks what reaches the
 * settings file, the running manager and the Start and Stop actions. It then checks that loading a
 * file fills the controls without writing anything, and that a failed write is reported. Each Edit
 * pairs a make function, which works a control the way a user would, with the line the file must
 * hold afterwards and whether the edit should stop a manager that polling started. The helpers
 * typeInto and pick do the keyboard and combo-box work that the edits share.
 */
#include "ShellFixture.h"
#include "ui/FixedListComboBox.h"
#include "ui/FolderPicker.h"
#include "ui/ShellActions.h"
#include "ui/SlotPage.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace quillmar::ui;

namespace {

// Declared ahead so Edit can hold a pointer to a function taking the fixture before the fixture is
// defined.
class EditSaves;

// One kind of edit a user makes in the window, and the line the settings file holds after it.
struct Edit
{
    const char* what;
    // Set from captureless lambdas in the instantiation below; each receives the running fixture
    // so it can reach its widgets.
    void (*make)(EditSaves&);
    // Matched as a substring of the whole file, so the section it lands in is not checked.
    const char* savedLine;
    // Whether the edit changes what is printed, and so stops a running manager.
    bool stops = true;
};

// Re-exports the protected widget lookup and exposes the shell so the lambdas, which sit outside
// the class, can use them.
class EditSaves : public ShellFixture, public testing::WithParamInterface<Edit>
{
public:
    using ShellFixture::widget;
    TrayShell& theShell() { return *shell; }
};

void typeInto(QLineEdit* edit, const QString& text)
{
    // Focus and select-all make the typed text replace the whole current value instead of being
    // inserted into it; Return then commits it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void pick(FixedListComboBox* box, const QString& entry)
{
    // The assertion stops the test and names the entry if the box does not offer it.
    const int index = box->entryIndex(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand to reach the handlers a mouse pick would.
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

TEST_P(EditSaves, AnEditWhileRunningWritesTheFileOnceAndStopsTheManagerIfItChangesThePrints)
{
    // Slot 3 starts on A4 so that choosing A5 is a real change.
    writeSettings("[Spooler3]\nPapier=A4\n");
    formCreate();
    // Without A5 among the choices, pick on Papier3 would find no entry and fail.
    settings.slot(3)->setPaperChoices({ QStringLiteral("A4"), QStringLiteral("A5") });
    // The manager must be running before the edit, or a stop could not be observed.
    startPolling();

    GetParam().make(*this);

    // For an edit that stops, the manager is off, only Start is enabled, and one save and one
    // notice follow; otherwise the manager keeps running with no save counted and no notice.
    const bool stops = GetParam().stops;
    EXPECT_EQ(manager.IsRunning(), !stops);
    EXPECT_EQ(shell->actions().acStop->isEnabled(), !stops);
    EXPECT_EQ(shell->actions().acStart->isEnabled(), stops);
    EXPECT_EQ(saves, stops ? 1 : 0);
    EXPECT_EQ(notices.size(), stops ? 1 : 0);
    EXPECT_TRUE(settingsFile().contains(GetParam().savedLine)) << settingsFile().toStdString();
}

// The last argument names each instance after its Edit's what field.
INSTANTIATE_TEST_SUITE_P(Edits, EditSaves,
    testing::Values(Edit { "SpoolFolder",
                        [](EditSaves& fixture) {
                            typeInto(fixture.widget<FolderPicker>(QStringLiteral("LMDBrowseEdit2"))->edit(),
                                QStringLiteral("/srv/sp2"));
                        },
                        "Directory=/srv/sp2" },
        Edit { "OutputMode",
            [](EditSaves& fixture) {
                QTest::mouseClick(
                    fixture.widget<QRadioButton>(QStringLiteral("cxRadioButton3")), Qt::LeftButton);
            },
            "PDF=1" },
        Edit { "Paper",
            [](EditSaves& fixture) {
                pick(fixture.widget<FixedListComboBox>(QStringLiteral("Papier3")), QStringLiteral("A5"));
            },
            "Papier=A5" },
        Edit { "Orientation",
            [](EditSaves& fixture) {
                pick(fixture.widget<FixedListComboBox>(QStringLiteral("Afdrukstand1")),
                    QStringLiteral("Liggend"));
            },
            "Afdrukstand=Liggend" },
        Edit { "FontSize",
            [](EditSaves& fixture) {
                typeInto(
                    fixture.widget<QDoubleSpinBox>(QStringLiteral("Tekengrootte1"))->findChild<QLineEdit*>(),
                    QStringLiteral("12"));
            },
            "Tekengrootte=12" },
        Edit { "FontName",
            [](EditSaves& fixture) {
                typeInto(fixture.widget<QFontComboBox>(QStringLiteral("Font1"))->lineEdit(),
                    QStringLiteral("Liberation Serif"));
            },
            "Font=Liberation Serif" },
        Edit { "CodePage",
            [](EditSaves& fixture) {
                pick(fixture.widget<FixedListComboBox>(QStringLiteral("Codetabel1")), QStringLiteral("437"));
            },
            "Codetabel=437" },
        Edit { "Emulation",
            [](EditSaves& fixture) {
                pick(fixture.widget<FixedListComboBox>(QStringLiteral("Emulatie2")), QStringLiteral("ESCP"));
            },
            "Emulatie=ESCP" },
        Edit { "LinesPerPage",
            [](EditSaves& fixture) {
                typeInto(
                    fixture.widget<QSpinBox>(QStringLiteral("RegelsPerPagina1"))->findChild<QLineEdit*>(),
                    QStringLiteral("66"));
            },
            "RegelsPerPagina=66" },
        Edit { "Active",
            [](EditSaves& fixture) {
                QTest::mouseClick(fixture.widget<QCheckBox>(QStringLiteral("Actief2")), Qt::LeftButton);
            },
            "Actief=1" },
        Edit { "AutomaticStart",
            [](EditSaves& fixture) {
                // The only edit here marked as not stopping the manager.
                QTest::mouseClick(fixture.widget<QCheckBox>(QStringLiteral("CheckBox1")), Qt::LeftButton);
            },
            "AutoStart=1", false },
        Edit { "UseReport", [](EditSaves& fixture) { fixture.theShell().actions().useReport->trigger(); },
            "UseReport=1" }),
    [](const testing::TestParamInfo<Edit>& param) { return param.param.what; });

class Loading : public ShellFixture
{
};

TEST_F(Loading, FillsTheControlsAndWritesNothing)
{
    // Spooler5 holds only a font size below 1 to check the clamp; the other keys fill the general
    // section and Spooler2.
    const QByteArray ini = "[Algemeen]\nContinu=1\nAutoStart=0\nUseReport=1\n"
                           "[Spooler2]\nDirectory=/srv/spool\nActief=1\nRTF=1\nRAW=0\nAfdrukstand=Liggend\n"
                           "Tekengrootte=9.5\nFont=Liberation Mono\nPapier=Legal\n"
                           "[Spooler5]\nTekengrootte=0.5\n";
    writeSettings(ini);
    formCreate();

    EXPECT_EQ(saves, 0);
    // A byte-for-byte match proves that loading wrote nothing back.
    EXPECT_EQ(settingsFile(), ini);
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_TRUE(widget<QCheckBox>(QStringLiteral("cbPolling"))->isChecked());
    EXPECT_TRUE(shell->actions().useReport->isChecked());
    EXPECT_EQ(widget<FolderPicker>(QStringLiteral("LMDBrowseEdit2"))->value(), QStringLiteral("/srv/spool"));
    EXPECT_TRUE(widget<QCheckBox>(QStringLiteral("Actief2"))->isChecked());
    EXPECT_TRUE(widget<QRadioButton>(QStringLiteral("cxRadioButton5"))->isChecked());
    EXPECT_EQ(
        widget<FixedListComboBox>(QStringLiteral("Afdrukstand2"))->currentText(), QStringLiteral("Liggend"));
    EXPECT_DOUBLE_EQ(widget<QDoubleSpinBox>(QStringLiteral("Tekengrootte2"))->value(), 9.5);
    EXPECT_EQ(
        widget<QFontComboBox>(QStringLiteral("Font2"))->currentText(), QStringLiteral("Liberation Mono"));
    // A stored paper that the (absent) printer does not offer is still shown, not dropped.
    EXPECT_EQ(widget<FixedListComboBox>(QStringLiteral("Papier2"))->currentText(), QStringLiteral("Legal"));
    EXPECT_EQ(window().page(2)->statusHeader()->y(), 200);
    // A font size below 1 becomes 1, in the box and for the output.
    EXPECT_DOUBLE_EQ(widget<QDoubleSpinBox>(QStringLiteral("Tekengrootte5"))->value(), 1.0);
    EXPECT_DOUBLE_EQ(settings.slot(5)->fontSize(), 1.0);
}

TEST_F(Loading, AFailedSaveIsShownAndTheManagerStaysStopped)
{
    formCreate();
    startPolling();
    // A folder in place of the settings file makes every write fail.
    QDir(dir.path()).remove(QStringLiteral("Quillmar.ini"));
    QDir(dir.path()).mkdir(QStringLiteral("Quillmar.ini"));

    // Any edit forces a save; this one hits the folder and so fails.
    QTest::mouseClick(widget<QCheckBox>(QStringLiteral("Actief1")), Qt::LeftButton);

    EXPECT_FALSE(manager.IsRunning());
    // Exactly one message is expected, and it must begin with the write-error text.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("Unable to write to ")))
        << messages.shown[0].toStdString();
}

} // namespace
