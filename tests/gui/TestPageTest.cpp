#include "ui/TestPage.h"

#include "ShellFixture.h"
#include "output/LineEndRepair.h"
#include "support/PdfTools.h"
#include "support/PrintServer.h"
#include "ui/SlotPage.h"
#include "ui/TrayMenu.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>

using namespace quillmar::output;
using namespace quillmar::ui;

namespace {

// Slot 1 with a spool folder holding a job of its own, the window made, the manager stopped.
class TestPageFixture : public ShellFixture
{
protected:
    void setUpSlot(const QByteArray& slotSettings)
    {
        if (!PrintServer::available())
            GTEST_SKIP() << "no private print server (run under scripts/test)";
        mark = server.mark();
        QDir(dir.path()).mkdir(QStringLiteral("spool"));
        QDir(dir.path()).mkdir(QStringLiteral("pdf"));
        dir.write(QStringLiteral("spool/SP0001.TXT"), "regel 1\r\n");
        writeSettings("[Spooler1]\nActief=1\nDirectory=" + dir.file(QStringLiteral("spool")).toUtf8()
            + "\nDirectoryPDF=" + dir.file(QStringLiteral("pdf")).toUtf8() + "\n" + slotSettings);
        formCreate();
    }
    QAction* trayItem(int slot)
    {
        QMenu* sub = shell->menu()->findChild<QMenu*>(QStringLiteral("TestPageMenu"));
        return sub ? sub->actions().value(slot - 1) : nullptr;
    }

    PrintServer server;
    PrintServer::Mark mark;
};

// Straight to the printer, the page is what a DOS program in code page 850 with PCL codes
// would have sent: the printer shows whether it reads them alike.
TEST_F(TestPageFixture, TheWindowsButtonSendsTheSlotsOwnBytesToARawPrinter)
{
    setUpSlot("Printer=quillmar-raw\nRAW=1\nCodetabel=850\nEmulatie=PCL\n");
    if (IsSkipped())
        return;
    widget<QPushButton>(QStringLiteral("Testpagina1"))->click();

    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    const QByteArray& page = jobs[0].data;
    // As the raw path sends any spool file: with its line ends mended.
    EXPECT_EQ(page, repairLineEnds(TestPageText(*settings.slot(1))));
    for (const QByteArray& part : { QByteArray("Afdrukwijze:   Direct afdrukken"),
             QByteArray("Codetabel:     850, DOS West-Europees"), QByteArray("\x1b(s3Bvet\x1b(s0B"),
             QByteArray("\xDA\xC4\xC4\xC2"), // the box's top line in code page 850
             QByteArray("\x85\xA0\x83\x84 \x8A\x82"), // à á â ä è é
             QByteArray("         1         2"), QByteArray("1234567890123") })
        EXPECT_TRUE(page.contains(part)) << part.toStdString();
    EXPECT_TRUE(page.endsWith("456\r\n"));
    EXPECT_EQ(notices.value(0),
        QStringLiteral("De testpagina van spooler 1 is naar printer quillmar-raw gestuurd"));
    // The spool folder and the manager are left as they were.
    EXPECT_EQ(dir.read(QStringLiteral("spool/SP0001.TXT")), "regel 1\r\n");
    EXPECT_FALSE(manager.IsRunning());
}

// Formatted, the page shows the slot's paper and font, and says which font stands in for
// one that is not installed; code page 1252 has no box drawing, which the page shows too.
TEST_F(TestPageFixture, TheTrayMenuWritesAPdfSlotsPageIntoItsFolder)
{
    setUpSlot("RAW=0\nPDF=1\nCodetabel=1252\nPapier=A5\nFont=Courier New\nTekengrootte=11\n");
    if (IsSkipped())
        return;
    QAction* item = trayItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Spooler 1"));
    item->trigger();

    const QString pdf = dir.file(QStringLiteral("pdf/TESTPAGINA-1.PDF"));
    ASSERT_TRUE(QFile::exists(pdf)) << messages.shown.join('\n').toStdString();
    EXPECT_EQ(notices.value(0), QStringLiteral("De testpagina van spooler 1 is opgeslagen als ") + pdf);
    const QString text = PdfTools::text(pdf);
    for (const char* part : { "Afdrukwijze: PDF-bestand in",
             "Lettertype: Courier New 11 pt (Courier New is niet "
             "geïnstalleerd; gebruikt wordt Liberation Mono)",
             "Codetabel: 1252, Windows West-Europees", "Kaderlijnen: ??????? ???????", "Accenten: àáâä èéêë",
             "1234567890" })
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(part))) << part << "\n"
                                                                         << text.toStdString();
}

TEST_F(TestPageFixture, APageThatCannotPrintSaysWhy)
{
    setUpSlot("Printer=quillmar-reject\nRAW=1\n");
    if (IsSkipped())
        return;
    trayItem(1)->trigger();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(
        messages.shown[0].startsWith(QStringLiteral("De testpagina van spooler 1 is niet afgedrukt: ")))
        << messages.shown[0].toStdString();
    EXPECT_TRUE(notices.isEmpty());
}

} // namespace
