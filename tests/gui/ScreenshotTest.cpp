/*
 * Builds three pictures of the tray program from prepared state instead of real work. Each test
 * fills that state through ShellFixture: a settings file plus injected status rows, appended
 * history entries, or a spool file with preview settings. It then calls formCreate to make the
 * shell, opens the widget and hands it to save, which waits until the widget is drawn and writes a
 * PNG. Each test returns at once as skipped while the folder variable is unset.
 */
#include "ShellFixture.h"
#include "ui/DecisionWindows.h"
#include "ui/HistoryDialog.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace quillmar::core;
using namespace quillmar::engine;
using namespace quillmar::ui;

namespace {

// Not a check: draws the window with a configured slot, and the history, for the README
// when QUILLMAR_SCREENSHOT names the folder for the pictures (scripts/screenshot runs it
// under Xvfb).
class Screenshot : public ShellFixture
{
protected:
    // Returns an empty string when QUILLMAR_SCREENSHOT is unset, and each test skips on that;
    // folder "/tmp/shots" with name "history.png" gives "/tmp/shots/history.png".
    static QString target(const QString& name)
    {
        const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOT");
        return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
    }
    static void save(QWidget& shown, const QString& file)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // qWait keeps processing events for 300 ms after the window is exposed, so pending paints
        // can reach the window before it is grabbed.
        QTest::qWait(300);
        // Only under the X11 (xcb) platform is the picture taken from the screen by window id; on
        // any other platform the widget renders itself with grab().
        const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb");
        const QPixmap picture = onScreen ? shown.screen()->grabWindow(shown.winId()) : shown.grab();
        ASSERT_TRUE(picture.save(file, "PNG")) << file.toStdString();
    }
};

TEST_F(Screenshot, OfTheWindow)
{
    const QString file = target(QStringLiteral("screenshot.png"));
    if (file.isEmpty())
        GTEST_SKIP() << "QUILLMAR_SCREENSHOT is not set";

    // Slot 1's settings must be on disk before formCreate, since the shell reads them when it is
    // made.
    writeSettings("[Spooler1]\nDirectory=/home/kantoor/spool\nPrinter=Laser-Kantoor\nRTF=1\nRAW=0\n"
                  "Papier=A4\nInvoer=Tray 1\nFont=Courier New\nTekengrootte=11\nActief=1\n");
    // The printer reader is replaced so that "Laser-Kantoor" is listed as installed, whatever the
    // system has.
    settings.setPrinterReader([] { return QStringList { QStringLiteral("Laser-Kantoor") }; });
    formCreate();
    // startPolling puts the manager in the running state and resets the save count; no spool
    // folder has to exist for this.
    startPolling();
    SpoolerSlot* slot = settings.slot(1);
    slot->setPaperChoices({ QStringLiteral("A4"), QStringLiteral("Letter") });
    slot->setBinChoices({ QStringLiteral("Tray 1") });
    // Rows are set straight into the manager's status model, one of each of four states, so
    // nothing is actually printed.
    manager.statusRows().setRows(1,
        { { QStringLiteral("SP0001.TXT"), FileState::Printed },
            { QStringLiteral("SP0002.TXT"), FileState::Failed,
                QStringLiteral("printer weigert opdrachten (Laser-Kantoor)") },
            { QStringLiteral("SP0003.TXT"), FileState::Printing },
            { QStringLiteral("SP0004.TXT"), FileState::BeingAdded } });
    window().show();
    save(window(), file);
}

TEST_F(Screenshot, OfTheHistory)
{
    const QString file = target(QStringLiteral("history.png"));
    if (file.isEmpty())
        GTEST_SKIP() << "QUILLMAR_SCREENSHOT is not set";
    // Entry times are fixed offsets from 08:30 today, so the picture's order and spacing do not
    // depend on when it runs.
    const QDateTime morning(QDate::currentDate(), QTime(8, 30));
    struct Entry
    {
        int minutes;
        int slot;
        const char* file;
        JobOutcome::Result result;
        int pages;
        qint64 bytes;
        const char* target;
        const char* reason;
        int attempts;
    };
    using R = JobOutcome::Result;
    const Entry entries[] = {
        { 0, 1, "SP0001.TXT", R::Printed, 2, 3412, "Laser-Kantoor", "", 0 },
        { 4, 2, "SP0017.TXT", R::Printed, 0, 1804, "Etiketten", "", 0 },
        { 9, 3, "FACT0412.TXT", R::Printed, 1, 2260, "/home/kantoor/pdf/FACT0412.PDF", "", 0 },
        { 15, 1, "SP0002.TXT", R::Failed, 0, 96544, "Laser-Kantoor",
            "printer weigert opdrachten (Laser-Kantoor)", 3 },
        { 16, 1, "SP0002.TXT", R::Skipped, 0, 96544, "Laser-Kantoor", "", 0 },
        { 22, 1, "SP0003.TXT", R::Printed, 37, 96544, "Laser-Kantoor", "", 0 },
        { 31, 3, "FACT0413.TXT", R::Cancelled, 0, 2318, "/home/kantoor/pdf",
            "afgebroken: de printmanager is gestopt; het bestand blijft staan en wordt na Start afgedrukt",
            0 },
    };
    for (const Entry& e : entries) {
        JobOutcome o;
        // For example, minutes 15 gives 08:45 and minutes 31 gives 09:01.
        o.time = morning.addSecs(60 * e.minutes);
        o.slot = e.slot;
        o.file = QString::fromLatin1(e.file);
        o.result = e.result;
        o.pages = e.pages;
        o.bytes = e.bytes;
        o.target = QString::fromLatin1(e.target);
        o.reason = QString::fromLatin1(e.reason);
        o.attempts = e.attempts;
        // Entries are appended before the shell exists, so the dialog finds them when it opens.
        ASSERT_TRUE(history.append(o));
    }
    formCreate();
    HistoryDialog* dialog = shell->showHistory();
    ASSERT_NE(dialog, nullptr);
    // A fixed size keeps the picture the same from run to run.
    dialog->resize(980, 300);
    save(*dialog, file);
}

TEST_F(Screenshot, OfThePreview)
{
    const QString file = target(QStringLiteral("preview.png"));
    if (file.isEmpty())
        GTEST_SKIP() << "QUILLMAR_SCREENSHOT is not set";
    // The spool file sits in its own subfolder of the temporary folder, and slot 1's Directory
    // points there.
    QDir(dir.path()).mkdir(QStringLiteral("spool"));
    dir.write(QStringLiteral("spool/SP0005.TXT"),
        "\x1b(s3BFACTUUR 2026-118\x1b(s0B\r\n\r\n"
        "Klant:  Bakkerij Van Dam, Marktstraat 12, Utrecht\r\n"
        "Datum:  13-12-2026\r\n\r\n"
        "Aantal  Omschrijving                      Prijs     Bedrag\r\n"
        "------  ------------------------------  -------  ---------\r\n"
        "    12  Broodkratten, kunststof           14,50     174,00\r\n"
        "     3  Weegschaal, RVS                  189,00     567,00\r\n"
        "     1  Onderhoud oven (jaarcontract)    420,00     420,00\r\n"
        "                                                 ---------\r\n"
        "                                 Totaal excl. btw  1.161,00\r\n"
        "                                 Btw 21%             243,81\r\n"
        "                                 Totaal            1.404,81\r\n");
    writeSettings("[Spooler1]\nDirectory=" + dir.file(QStringLiteral("spool")).toUtf8()
        + "\nRTF=1\nRAW=0\nFont=Courier New\nTekengrootte=11\nActief=1\nVoorbeeld=1\n");
    formCreate();
    // One processing cycle runs on the slot; the test then expects a decision window for slot 1
    // and SP0005.TXT, and windowFor gives null if none was opened.
    manager.ProcessSpoolers();
    QWidget* preview = shell->decisions()->windowFor(1, QStringLiteral("SP0005.TXT"));
    ASSERT_NE(preview, nullptr);
    preview->resize(880, 600);
    save(*preview, file);
}

} // namespace
