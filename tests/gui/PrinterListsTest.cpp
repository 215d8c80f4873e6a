#include "ShellFixture.h"
#include "support/PrintServer.h"
#include "ui/FixedListComboBox.h"

#include <QLineEdit>

using namespace quillmar::ui;

namespace {

// The printer lists and a slot's paper and paper-source lists, from the private print
// server's queues.
class PrinterLists : public ShellFixture
{
protected:
    void SetUp() override
    {
        if (!PrintServer::available())
            GTEST_SKIP() << "no private print server: run the tests through scripts/test";
    }

    FixedListComboBox* box(const QString& name) { return widget<FixedListComboBox>(name); }

    void pick(const QString& boxName, const QString& entry)
    {
        FixedListComboBox* b = box(boxName);
        const int index = b->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        b->setCurrentIndex(index);
        Q_EMIT b->activated(index);
    }

    const QStringList papers { "A4", "A5", "Letter" };
    const QStringList sources { "Manual", "Tray 1", "Tray 2" };
};

TEST_F(PrinterLists, OfferAnEmptyEntryAndTheServersQueuesInOrder)
{
    formCreate();
    const QStringList expected { "", "quillmar-held", "quillmar-ppd", "quillmar-raw", "quillmar-reject" };
    EXPECT_EQ(settings.printerList(), expected);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(box(QStringLiteral("ComboBox%1").arg(n))->entries(), expected) << n;
    EXPECT_EQ(saves, 0);
}

TEST_F(PrinterLists, PaperAndSourceListsFollowTheSlotsPrinter)
{
    formCreate();
    pick(QStringLiteral("ComboBox2"), QStringLiteral("quillmar-ppd"));
    EXPECT_EQ(box(QStringLiteral("Papier2"))->entries(), papers);
    EXPECT_EQ(box(QStringLiteral("Invoer2"))->entries(), sources);
    // No source chosen: the printer's default, said so in the field.
    EXPECT_EQ(box(QStringLiteral("Invoer2"))->lineEdit()->placeholderText(), QStringLiteral("(standaard)"));
    EXPECT_TRUE(box(QStringLiteral("Papier1"))->entries().isEmpty()); // other slots keep theirs
    EXPECT_EQ(saves, 1);

    // The empty entry leaves the lists as they were; a raw queue offers none.
    pick(QStringLiteral("ComboBox2"), QString());
    EXPECT_EQ(box(QStringLiteral("Papier2"))->entries(), papers);
    pick(QStringLiteral("ComboBox2"), QStringLiteral("quillmar-raw"));
    EXPECT_TRUE(box(QStringLiteral("Papier2"))->entries().isEmpty());
    EXPECT_TRUE(box(QStringLiteral("Invoer2"))->entries().isEmpty());
}

TEST_F(PrinterLists, LoadingSelectsTheStoredPrinterBeforeItsPaperAndSource)
{
    writeSettings("[Spooler4]\nPrinter=QUILLMAR-PPD\nPapier=Letter\nInvoer=Tray 2\n"
                  "[Spooler5]\nPrinter=weg-printer\n");
    formCreate();
    EXPECT_EQ(box(QStringLiteral("ComboBox4"))->currentText(), QStringLiteral("quillmar-ppd"));
    EXPECT_EQ(box(QStringLiteral("Papier4"))->entries(), papers);
    EXPECT_EQ(box(QStringLiteral("Papier4"))->currentIndex(), 2);
    EXPECT_EQ(box(QStringLiteral("Invoer4"))->currentText(), QStringLiteral("Tray 2"));
    // A printer that is gone leaves the slot without one.
    EXPECT_EQ(box(QStringLiteral("ComboBox5"))->currentText(), QString());
    EXPECT_EQ(settings.SlotPrinter(5), QString());
    EXPECT_EQ(saves, 0);
}

} // namespace
