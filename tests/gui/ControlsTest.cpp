/*
 * Drives the shell's small input widgets with real key and mouse events through QTest. The
 * fixed-list combo box only accepts and commits its listed entries and may show them under longer
 * names. Each code-page choice must have such a name and appear in the tooltip. The folder picker
 * commits on Return and clears on Delete, but not at every keystroke. The status list sorts on a
 * header click and keeps that order when rows it already shows change state.
 */
#include "core/SpoolerSlot.h"
#include "support/TempDir.h"
#include "ui/CodePageNames.h"
#include "ui/FixedListComboBox.h"
#include "ui/FolderPicker.h"
#include "ui/StatusList.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmar::core;
using namespace quillmar::engine;
using namespace quillmar::ui;

namespace {

// Collects one column's text from every top-level row, top to bottom, so orders can be compared.
QStringList column(const StatusList& list, int c)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(c);
    return texts;
}

TEST(FixedList, TakesOnlyItsEntriesSortedAndDeleteClears)
{
    FixedListComboBox box;
    QStringList committed;
    box.onCommitted([&](const QString& v) { committed << v; });
    box.setEntries({ "Letter", "a5", "A4", "", "Letter" });
    // The entries come back deduplicated and sorted regardless of case, with the empty entry
    // first: "Letter" given twice appears once, and a5 sorts between A4 and Letter.
    EXPECT_EQ(box.entries(), QStringList({ "", "A4", "a5", "Letter" }));
    box.show();
    box.setFocus();

    // Text that leads to no entry cannot be typed; a known name in another case commits
    // the entry as listed.
    QTest::keyClicks(&box, QStringLiteral("xq"));
    // The typed x already leads to no entry, so neither key is taken.
    EXPECT_TRUE(box.currentText().isEmpty());
    box.lineEdit()->clear();
    // Lowercase "letter" still matches, and Return commits the entry spelled as listed.
    QTest::keyClicks(&box, QStringLiteral("letter"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(committed, QStringList({ "Letter" }));
    EXPECT_EQ(box.value(), QStringLiteral("Letter"));

    // An unfinished name is taken back when editing ends.
    box.lineEdit()->setText(QStringLiteral("A"));
    Q_EMIT box.lineEdit()->editingFinished();
    // The half-typed A is replaced by the last committed value.
    EXPECT_EQ(box.currentText(), QStringLiteral("Letter"));

    // Delete clears the box and commits the empty value as a second commit.
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(committed, QStringList({ "Letter", "" }));
    EXPECT_TRUE(box.currentText().isEmpty());

    // A shown value that is no entry stays visible and commits nothing.
    box.setValue(QStringLiteral("Tabloid"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Tabloid"));
    // Replacing the entries keeps the shown non-entry too, and no commit is made.
    box.setEntries({ "B5" });
    EXPECT_EQ(box.currentText(), QStringLiteral("Tabloid"));
    EXPECT_EQ(committed.size(), 2);
}

// What the list shows for each entry.
QStringList shownNames(FixedListComboBox& box)
{
    QStringList names;
    // With a styled delegate its displayText is what the user sees after setShownName; without one
    // the raw item text is used.
    const auto* delegate = qobject_cast<QStyledItemDelegate*>(box.view()->itemDelegate());
    for (int i = 0; i < box.count(); ++i)
        names << (delegate ? delegate->displayText(box.itemData(i, Qt::DisplayRole), box.locale())
                           : box.itemText(i));
    return names;
}

TEST(FixedList, ListsEntriesUnderTheirNamesAndKeepsTheEntryAsValue)
{
    FixedListComboBox box;
    QStringList committed;
    box.onCommitted([&](const QString& v) { committed << v; });
    box.setShownName(CodePageNames::nameOf);
    // 999 gets no long name, so it is listed as the bare number.
    box.setEntries({ "850", "437", "999" });
    EXPECT_EQ(shownNames(box),
        QStringList({ QStringLiteral("437 \u2013 DOS Engels (Verenigde Staten)"),
            QStringLiteral("850 \u2013 DOS West-Europees"), QStringLiteral("999") }));
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("850"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(committed, QStringList({ "850" }));
    // Both the commit and the edit field hold the entry itself, not its long name.
    EXPECT_EQ(box.currentText(), QStringLiteral("850"));
}

// A code page offered without a name or without a word in the tooltip leaves the user guessing.
TEST(FixedList, EveryCodePageChoiceHasANameAndIsExplainedInTheTip)
{
    // Each name must begin with the number and an en dash, such as "437 – DOS Engels (Verenigde
    // Staten)".
    for (const QString& choice : SpoolerSlot::codePageChoices()) {
        EXPECT_TRUE(CodePageNames::nameOf(choice).startsWith(choice + QStringLiteral(" \u2013 ")))
            << choice.toStdString();
        EXPECT_TRUE(CodePageNames::toolTip().contains(choice)) << choice.toStdString();
    }
    EXPECT_EQ(CodePageNames::nameOf(QStringLiteral("895")),
        QStringLiteral("895 \u2013 DOS Tsjechisch en Slowaaks (Kamenický)"));
}

TEST(FolderField, CommitsWhenEditingEndsAndDeleteClears)
{
    TempDir dir;
    QFileSystemModel folders;
    FolderPicker picker(&folders);
    QStringList committed;
    picker.onCommitted([&](const QString& v) { committed << v; });
    picker.setValue(dir.path());
    picker.show();
    picker.edit()->setFocus();

    // The keys are appended to the path already set, so the typed text becomes the temp folder
    // plus /sub.
    QTest::keyClicks(picker.edit(), QStringLiteral("/sub"));
    EXPECT_TRUE(committed.isEmpty()); // not at every keystroke
    QTest::keyClick(picker.edit(), Qt::Key_Return);
    EXPECT_EQ(committed, QStringList({ dir.path() + "/sub" }));
    Q_EMIT picker.edit()->editingFinished(); // unchanged: nothing more
    EXPECT_EQ(committed.size(), 1);

    // Delete empties the field and commits the empty value at once.
    QTest::keyClick(picker.edit(), Qt::Key_Delete);
    EXPECT_EQ(committed, QStringList({ dir.path() + "/sub", "" }));
    EXPECT_TRUE(picker.value().isEmpty());
}

TEST(StatusRows, SortsOnAHeaderClickAndKeepsLaterRowsAsTheyCome)
{
    StatusList list;
    list.resize(330, 200);
    list.show();
    // Rows first appear in the order given, not sorted.
    list.showRows({ { "SP3.TXT", FileState::Ready }, { "SP1.TXT", FileState::BeingAdded } });
    EXPECT_EQ(column(list, 0), QStringList({ "SP3.TXT", "SP1.TXT" }));

    QHeaderView* head = list.header();
    // The click target is ten pixels into the first header section, halfway down its height.
    const QPoint fileHeader(head->sectionViewportPosition(0) + 10, head->height() / 2);
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, fileHeader);
    const QStringList firstSort = column(list, 0);
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, fileHeader);
    const QStringList secondSort = column(list, 0);
    // The two clicks must give different orders, and one of them must be ascending by file name.
    EXPECT_NE(firstSort, secondSort);
    EXPECT_TRUE((firstSort == QStringList { "SP1.TXT", "SP3.TXT" })
        || (secondSort == QStringList { "SP1.TXT", "SP3.TXT" }));

    // A status change keeps the user's order; new files come in the cycle's order.
    list.showRows({ { "SP3.TXT", FileState::Printing }, { "SP1.TXT", FileState::BeingAdded } });
    EXPECT_EQ(column(list, 0), secondSort);
    // Column 1 shows the state as Dutch text: Printing is expected as "bezig met afdrukken".
    EXPECT_TRUE(column(list, 1).contains(QStringLiteral("bezig met afdrukken")));
    list.showRows({ { "SP9.TXT", FileState::BeingAdded }, { "SP2.TXT", FileState::BeingAdded } });
    // With no file in common, the new rows come in the given order even after the user's sort.
    EXPECT_EQ(column(list, 0), QStringList({ "SP9.TXT", "SP2.TXT" }));
}

} // namespace
