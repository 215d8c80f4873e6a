/*
 * Tests MemTable. A new table is closed and holds only its RecId field. Fields with unique,
 * case-insensitive names are added while it is closed. Once open, append, setValue and store work
 * on one pending record. Close drops all records but keeps the fields.
 */
#include "reportjobs/MemTable.h"

#include <gtest/gtest.h>

using namespace quillmar::reportjobs;

namespace {

// Removes the default RecId field first, so the listed fields take indexes from 0; each width is
// passed twice.
MemTable openTableWith(std::initializer_list<std::pair<const char*, long>> fields)
{
    MemTable table;
    table.removeAllFields();
    for (const auto& [name, width] : fields)
        table.addTextField(name, name, width, width);
    table.open();
    return table;
}

TEST(MemTable, StartsClosedWithItsRecordNumberField)
{
    MemTable table;
    EXPECT_FALSE(table.active());
    ASSERT_EQ(table.fields().size(), 1u);
    EXPECT_EQ(table.fields()[0].name, "RecId");
    table.open();
    table.append();
    // The table fills RecId itself: setting it throws, and the first stored record gets "1".
    EXPECT_THROW(table.setValue("recid", "5"), TableError);
    table.store();
    EXPECT_EQ(table.value(0, 0), "1");
}

TEST(MemTable, FieldNamesAreUniqueIgnoringCaseAndFoundIgnoringCase)
{
    MemTable table;
    table.addTextField("Naam", "Naam", 5, 5);
    EXPECT_THROW(table.addTextField("NAAM", "NAAM", 5, 5), TableError);
    EXPECT_THROW(table.addTextField("", "", 5, 5), TableError);
    EXPECT_THROW(table.addTextField("X", "X", -1, -1), TableError);
    EXPECT_EQ(table.fieldIndex("naam"), 1u);
    EXPECT_EQ(table.fieldIndex("naa"), std::nullopt);
    // Case-insensitive lookup also folds these high bytes, while a prefix of a name still finds
    // nothing.
    table.addTextField("\xe9t\x9a", "", 5, 5); // "étš"
    EXPECT_EQ(table.fieldIndex("\xc9T\x8a"), 2u);
    EXPECT_EQ(table.fieldIndex("\xc9T"), std::nullopt);
    table.open();
    // The field list is fixed once the table is open.
    EXPECT_THROW(table.addTextField("Ander", "Ander", 5, 5), TableError);
    EXPECT_THROW(table.removeAllFields(), TableError);
}

TEST(MemTable, ValuesAreCutToTheWidthAndReadBackWithoutOuterBlanks)
{
    MemTable table = openTableWith({ { "A", 6 }, { "B", 0 } });
    table.append();
    // Width 6 cuts "  x y  z" to "  x y ", which reads back trimmed as "x y"; with width 0 nothing
    // of "gone" remains.
    table.setValue("a", "  x y  z");
    table.setValue("B", "gone");
    EXPECT_THROW(table.setValue("C", "no such field"), TableError);
    EXPECT_EQ(table.pendingValue(0), "x y");
    table.store();
    EXPECT_EQ(table.value(0, 0), "x y");
    EXPECT_EQ(table.value(0, 1), "");
}

TEST(MemTable, AppendStoresAFilledRecordAndDropsAnUntouchedOne)
{
    MemTable table = openTableWith({ { "A", 10 } });
    EXPECT_THROW(table.setValue("A", "not editing"), TableError);
    table.append();
    // An empty value still marks the record as touched.
    table.setValue("A", "");
    table.append(); // the first received a value (even an empty one): stored
    table.append(); // the second received none: dropped
    table.setValue("A", "3");
    EXPECT_TRUE(table.editing());
    table.store();
    EXPECT_FALSE(table.editing());
    ASSERT_EQ(table.recordCount(), 2u);
    EXPECT_EQ(table.value(1, 0), "3");
    // The current record is the last one stored, index 1.
    EXPECT_EQ(table.currentRecord(), 1u);
}

TEST(MemTable, ClosingDiscardsRecordsAndKeepsFields)
{
    MemTable table = openTableWith({ { "A", 10 } });
    table.append();
    table.setValue("A", "1");
    table.store();
    table.append();
    table.setValue("A", "2");
    // The pending record with "2" is discarded along with the stored one.
    table.close();
    EXPECT_FALSE(table.editing());
    EXPECT_EQ(table.recordCount(), 0u);
    EXPECT_EQ(table.currentRecord(), std::nullopt);
    EXPECT_EQ(table.fields().size(), 1u);
    // Append needs an open table.
    EXPECT_THROW(table.append(), TableError);
}

} // namespace
