/*
 * Checks that SlotJobRequest turns one slot's stored settings into a JobRequest with typed fields.
 * The stored orientation and emulation words become enum values, while the printer name and escape
 * table pass through unchanged. The Settings-wide report flag ends up in reportJobs. The request
 * is then rebuilt after changing the words, and slots 0 and 6 are asked for to show that numbers
 * outside 1 to 5 give default values, OutputMode::None and the default PDF folder, also through
 * SlotPdfFolder.
 */
#include "engine/SlotJobRequest.h"

#include "core/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

// A job takes the slot's settings as values, the stored words parsed into their kinds; a slot
// outside 1 to 5 gives the defaults and no output mode.
TEST(SlotJobRequest, CarriesTheSlotsSettingsAsTypedValues)
{
    TempDir dir;
    Settings settings(dir.file(QStringLiteral("Quillmar.ini")));
    settings.SetIniLock(1);
    SpoolerSlot& slot = *settings.slot(3);
    slot.setOutputMode(OutputMode::Pdf);
    slot.setPaper(QStringLiteral("A5"));
    slot.setBin(QStringLiteral("Lade 2"));
    slot.setOrientation(QStringLiteral("Liggend"));
    slot.setFontName(QStringLiteral("Lucida Console"));
    slot.setFontSize(9.5);
    slot.setCodePage(850);
    slot.setEmulation(QStringLiteral("ESCP"));
    slot.setLinesPerPage(72);
    slot.setPdfFolder(QStringLiteral("/srv/pdf"));
    // This flag is set on the Settings object, not on the slot, yet it appears in the slot's
    // request as reportJobs.
    settings.SetUseReport(true);

    const JobRequest job = SlotJobRequest(settings, 3, QStringLiteral("kantoor"), "\"A|65|B\"");
    EXPECT_EQ(job.slot, 3);
    EXPECT_EQ(job.printer, QStringLiteral("kantoor"));
    EXPECT_EQ(job.mode, OutputMode::Pdf);
    EXPECT_EQ(job.paper, QStringLiteral("A5"));
    EXPECT_EQ(job.bin, QStringLiteral("Lade 2"));
    EXPECT_EQ(job.orientation, Orientation::Landscape);
    EXPECT_EQ(job.fontName, QStringLiteral("Lucida Console"));
    EXPECT_EQ(job.fontSize, 9.5);
    EXPECT_EQ(job.text.codePage, 850);
    EXPECT_EQ(job.text.emulation, Emulation::EscP);
    EXPECT_EQ(job.text.linesPerPage, 72);
    EXPECT_EQ(job.pdfFolder, QStringLiteral("/srv/pdf"));
    EXPECT_TRUE(job.reportJobs);
    // The escape table is passed as raw bytes, quotes and bars included, and the request keeps it
    // byte for byte.
    EXPECT_EQ(job.escapeTable, "\"A|65|B\"");
    // The document name is built from the slot number, so slot 3 gives the trailing "3".
    EXPECT_EQ(job.documentName(), QStringLiteral("Quillmar manager spooler 3"));

    // Each row pairs a stored word with the enum it must parse to, covering the values the first
    // request did not use.
    const struct
    {
        const char* orientation;
        const char* emulation;
        Orientation expectedOrientation;
        Emulation expectedEmulation;
    } words[] = {
        { "Staand", "PCL", Orientation::Portrait, Emulation::Pcl },
        { "Liggend", "Tekst", Orientation::Landscape, Emulation::Text },
    };
    for (const auto& w : words) {
        slot.setOrientation(QString::fromLatin1(w.orientation));
        slot.setEmulation(QString::fromLatin1(w.emulation));
        // Empty printer and escape table: only the reparsed orientation and emulation are checked
        // here.
        const JobRequest again = SlotJobRequest(settings, 3, QString(), {});
        EXPECT_EQ(again.orientation, w.expectedOrientation) << w.orientation;
        EXPECT_EQ(again.text.emulation, w.expectedEmulation) << w.emulation;
    }

    // 0 and 6 lie just outside the valid range of 1 to 5, one on each side.
    for (const int outside : { 0, 6 }) {
        const JobRequest none = SlotJobRequest(settings, outside, QStringLiteral("p"), {});
        EXPECT_EQ(none.mode, OutputMode::None);
        EXPECT_EQ(none.paper, QStringLiteral("A4"));
        EXPECT_EQ(none.orientation, Orientation::Portrait);
        EXPECT_EQ(none.fontName, QStringLiteral("Courier New"));
        EXPECT_EQ(none.pdfFolder, JobRequest::DefaultPdfFolder());
        EXPECT_EQ(SlotPdfFolder(settings, outside), JobRequest::DefaultPdfFolder());
    }
}
