/*
 * Tests how SpoolManager starts and stops. Before a start it checks each active slot, and a failed
 * check gives a refusal signal and a message. The tests also cover the tooltip, folder watching
 * against polling, and the debug messages shown at each step. ManagerHarness supplies the manager
 * along with its settings, the list of shown messages, the indicators and a count of cycles. The
 * StartStop fixture installs output paths that always succeed and records the slot of each
 * refusal.
 */
#include "support/EventLoopWait.h"
#include "support/ManagerHarness.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

// The fixed first line of each refusal message; the reason for the slot follows it on a new line.
const QString Refusal = QStringLiteral("Geef geldige Mappen en/of Printer op!");
// The tooltip before the first start. After a stop the tooltip reads differently.
const QString FirstTooltip = QStringLiteral("Quillmar Printmanager\r\nInactief");

class StartStop : public testing::Test
{
protected:
    StartStop()
    {
        // Both output paths accept every job, so a cycle never fails because of its output.
        harness.manager.setOutputPaths(
            { [](const JobRequest&, const SpoolFile&, const OutputPorts&) { return true; },
                [](const JobRequest&, const SpoolFile&, const OutputPorts&) { return true; } });
        // Records the refused slot. A message about two slots that share a folder has its own
        // wording, so only the other messages are compared with Refusal.
        QObject::connect(
            &harness.manager, &SpoolManager::startRefused, [this](int slot, const QString& message) {
                refusedSlot = slot;
                if (!message.contains(QStringLiteral("dezelfde map"))) {
                    EXPECT_EQ(message, Refusal);
                }
            });
    }

    ManagerHarness harness;
    SpoolManager& manager = harness.manager;
    TempDir folder;
    // Stays 0 while no start has been refused.
    int refusedSlot = 0;
};

} // namespace

TEST(StartValidation, RefusesTheFirstInvalidActiveSlot)
{
    TempDir folder;
    const QString missing = folder.file(QStringLiteral("missing"));
    const QString valid = folder.path();
    const QString printer = QStringLiteral("P");
    struct Slot
    {
        int number;
        QString folder;
        QString printer;
        OutputMode mode = OutputMode::Raw;
        QString pdfFolder = {};
        bool active = true;
    };
    // refused is the slot named by the first refusal, field is the setting it points to, and words
    // is the reason expected after the slot number.
    struct Case
    {
        const char* what;
        std::vector<Slot> setup;
        int refused; // 0: the start succeeds
        StartField field = StartField::None;
        const char* words = ""; // what the message says after the slot
    };
    // Only active slots are checked, and the checks run in slot order. In the case with two
    // invalid slots, slot 3 is reported and slot 5 is never reached.
    const Case cases[] = {
        { "valid slot", { { 1, valid, printer } }, 0 },
        { "root of drive C", { { 1, QStringLiteral("C:\\"), printer } }, 1, StartField::Folder,
            "de hoofdmap van het systeem kan geen map zijn" },
        { "root of drive C in lower case", { { 1, QStringLiteral("c:\\"), printer } }, 1, StartField::Folder,
            "de hoofdmap van het systeem kan geen map zijn" },
        { "root folder", { { 1, QStringLiteral("/"), printer } }, 1, StartField::Folder,
            "de hoofdmap van het systeem kan geen map zijn" },
        { "empty folder", { { 1, QString(), printer } }, 1, StartField::Folder, "geen map opgegeven" },
        { "missing folder", { { 2, missing, printer } }, 2, StartField::Folder, "de map bestaat niet" },
        { "a file for a folder", { { 2, folder.write(QStringLiteral("f"), "x"), printer } }, 2,
            StartField::Folder, "de map is een bestand" },
        { "no printer", { { 1, valid, QString() } }, 1, StartField::Printer, "geen printer gekozen" },
        { "PDF folder missing", { { 4, valid, printer, OutputMode::Pdf, missing } }, 4, StartField::PdfFolder,
            "de map voor PDF-bestanden bestaat niet" },
        { "PDF folder is the root", { { 4, valid, printer, OutputMode::Pdf, QStringLiteral("/") } }, 4,
            StartField::PdfFolder, "de hoofdmap van het systeem kan geen map voor PDF-bestanden zijn" },
        { "missing PDF folder does not matter for RTF", { { 4, valid, printer, OutputMode::Rtf, missing } },
            0 },
        { "valid PDF slot", { { 4, valid, printer, OutputMode::Pdf, valid } }, 0 },
        { "inactive invalid slot does not hinder",
            { { 2, missing, printer, OutputMode::Raw, {}, false }, { 3, valid, printer } }, 0 },
        { "first of two invalid slots",
            { { 1, valid, printer }, { 3, missing, printer }, { 5, QStringLiteral("/"), printer } }, 3,
            StartField::Folder, "de map bestaat niet" },
        { "no active slot", {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh harness, so no slot set up by an earlier case carries over.
        ManagerHarness h;
        int refused = 0;
        StartField field = StartField::None;
        QObject::connect(
            &h.manager, &SpoolManager::startRefused, [&](int slot, const QString&, StartField refusedField) {
                refused = slot;
                field = refusedField;
            });
        for (const Slot& slot : c.setup) {
            h.useSlot(slot.number, slot.folder, slot.printer, slot.mode).setPdfFolder(slot.pdfFolder);
            h.settings.slot(slot.number)->setActive(slot.active);
        }
        // A start that succeeds runs one cycle at once. A refused start runs none, shows one
        // message, keeps the first tooltip and starts no indicators.
        h.manager.SetRunning(true);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(h.manager.IsRunning(), c.refused == 0);
        EXPECT_EQ(h.cycles(), c.refused == 0 ? 1 : 0);
        EXPECT_EQ(field, c.field);
        if (c.refused) {
            // For example, slot 2 with a missing folder gives Refusal, a line break, then "Spooler
            // 2: de map bestaat niet".
            EXPECT_EQ(h.messages.shown,
                QStringList { Refusal
                    + QStringLiteral("\nSpooler %1: %2").arg(c.refused).arg(QLatin1String(c.words)) });
            EXPECT_EQ(h.manager.tooltip(), FirstTooltip);
            EXPECT_FALSE(h.indicators.started());
        }
    }
}

TEST_F(StartStop, PollingStartsWithoutValidationOrWatches)
{
    // The root folder would be refused by the checks. Polling skips the checks, watches no folder
    // and arms the poll timer instead.
    harness.useSlot(1, QStringLiteral("/"));
    harness.settings.SetPolling(true);
    manager.SetRunning(true);
    EXPECT_TRUE(manager.IsRunning());
    EXPECT_EQ(refusedSlot, 0);
    EXPECT_TRUE(manager.watchedFolders().isEmpty());
    EXPECT_EQ(manager.tooltip(), FirstTooltip);
    EXPECT_EQ(manager.nextTick(), CycleTimer::Next::Poll);
}

TEST_F(StartStop, TooltipNamesTheWatchedSlots)
{
    TempDir second;
    harness.useSlot(2, folder.path());
    harness.useSlot(5, second.path());
    int running = 0;
    QObject::connect(&manager, &SpoolManager::runningChanged, [&] { ++running; });

    EXPECT_EQ(manager.tooltip(), FirstTooltip);
    manager.SetRunning(true);
    // The tooltip lists the numbers of the watched slots, here 2 and 5.
    EXPECT_EQ(manager.tooltip(), QStringLiteral("Quillmar Printmanager - Actief  2 5"));
    EXPECT_EQ(manager.watchedFolders().size(), 2);
    EXPECT_TRUE(harness.indicators.started());
    EXPECT_EQ(running, 1);

    manager.SetRunning(true); // already running: nothing happens
    EXPECT_EQ(harness.cycles(), 1);
    EXPECT_EQ(running, 1);

    // A stop drops the watches, disarms the timer and changes the tooltip. The second stop emits
    // no runningChanged, so the count ends at 2.
    manager.SetRunning(false);
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(manager.tooltip(), QStringLiteral("Quillmar Printmanager - Inactief "));
    EXPECT_TRUE(manager.watchedFolders().isEmpty());
    EXPECT_FALSE(manager.timerArmed());
    EXPECT_FALSE(harness.indicators.started());
    EXPECT_EQ(harness.indicators.activity(), Indicators::Activity::Inactive);
    manager.SetRunning(false);
    EXPECT_EQ(running, 2);
}

TEST_F(StartStop, TwoActiveSlotsOnOneFolderRefuseTheStart)
{
    TempDir other;
    const QString link = other.file(QStringLiteral("link"));
    // The link makes two slots name one folder by different paths; the refusal shows that the
    // comparison sees through the link.
    ASSERT_TRUE(QFile::link(folder.path(), link));
    harness.useSlot(2, folder.path());
    harness.useSlot(4, link); // the same folder under another name
    // The shared-folder check holds in both modes, unlike the checks that polling skips.
    for (const bool polling : { false, true }) {
        harness.settings.SetPolling(polling);
        harness.messages.shown.clear();
        manager.SetRunning(true);
        EXPECT_FALSE(manager.IsRunning());
        EXPECT_EQ(refusedSlot, 4);
        ASSERT_EQ(harness.messages.shown.size(), 1);
        EXPECT_TRUE(harness.messages.shown[0].startsWith(
            QStringLiteral("Spooler 2 en spooler 4 gebruiken dezelfde map")));
    }
    // Once slot 4 is inactive there is no clash left, and the start succeeds.
    harness.settings.slot(4)->setActive(false);
    manager.SetRunning(true);
    EXPECT_TRUE(manager.IsRunning());
}

TEST_F(StartStop, AFolderChangeRunsOneCycleButWritesDoNot)
{
    harness.useSlot(1, folder.path());
    // A subfolder; the file created in it below must not trigger a cycle.
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    manager.SetRunning(true);
    ASSERT_EQ(harness.cycles(), 1);

    // The writer keeps the file open, so it stays unfinished however often it is written.
    QFile writer(folder.file(QStringLiteral("SP0001.TXT")));
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    // Creating the file is one change, and it runs the second cycle.
    EXPECT_TRUE(waitUntil([&] { return harness.cycles() == 2; }));
    for (int i = 0; i < 200; ++i) {
        writer.write(QByteArray(100, 'x'));
        writer.flush();
    }
    QFile(folder.file(QStringLiteral("sub/SP0002.TXT"))).open(QIODevice::WriteOnly);
    // Waits 300 ms so that any extra cycle from the writes or the subfolder has time to appear.
    runEventLoopFor(300);
    EXPECT_EQ(harness.cycles(), 2);

    // Deleting the file is a change again.
    writer.close();
    QFile::remove(writer.fileName());
    EXPECT_TRUE(waitUntil([&] { return harness.cycles() == 3; }));
}

TEST_F(StartStop, ASaveStopsARunningManagerUnlessOnlyTheAutomaticStartChanged)
{
    harness.useSlot(1, folder.path());
    manager.SetRunning(true);
    ASSERT_TRUE(manager.IsRunning());
    // Saving only the automatic start leaves the manager running, though the new value is still
    // written.
    harness.settings.SetAutoStart(true);
    EXPECT_TRUE(manager.IsRunning());
    EXPECT_NE(harness.settings.readValue("Algemeen", "AutoStart", "0"), "0") << "it is saved all the same";
    // Any other saved change stops the manager, and setting the value back does not start it
    // again.
    harness.settings.SetUseReport(!harness.settings.GetUseReport());
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(manager.tooltip(), QStringLiteral("Quillmar Printmanager - Inactief "));
    harness.settings.SetUseReport(!harness.settings.GetUseReport());
    EXPECT_FALSE(manager.IsRunning());
}

TEST_F(StartStop, DebugModeShowsEachStepOfTheStart)
{
    TempDir second;
    harness.useSlot(1, folder.path());
    harness.useSlot(3, second.path());
    // The Debug key is written straight into the settings file. During a start it shows a message
    // for each check of all five slots, then one for each slot that gets a monitor, here 1 and 3.
    harness.settings.writeValue("Algemeen", "Debug", "1");
    manager.SetRunning(true);
    EXPECT_EQ(harness.messages.shown,
        (QStringList { "VER_PLATFORM_WIN32_NT", "Start: check sp1", "Start: check sp2", "Start: check sp3",
            "Start: check sp4", "Start: check sp5", "Activate Monitor 1", "Activate Monitor 3" }));

    manager.SetRunning(false);
    harness.messages.shown.clear();
    harness.settings.SetPolling(true);
    manager.SetRunning(true);
    // In polling mode the slot checks and monitors are replaced by a single Polling message.
    EXPECT_EQ(harness.messages.shown, (QStringList { "VER_PLATFORM_WIN32_NT", "Start: Polling" }));

    // Read afresh at every step: switched off in the file, the messages stop.
    manager.SetRunning(false);
    harness.messages.shown.clear();
    harness.settings.writeValue("Algemeen", "Debug", "0");
    manager.SetRunning(true);
    EXPECT_TRUE(harness.messages.shown.isEmpty());
}
