/*
 * Checks that the output mode flags of a slot act as a single choice: setting a flag replaces the
 * mode, and clearing the current one leaves None. It also checks that Settings answers null or
 * empty for slot numbers outside 1 to 5.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

using namespace quillmar::core;

TEST(SpoolerSlot, ModeFlagsActLikeRadioButtons)
{
    SpoolerSlot slot(1);
    slot.applyModeFlag(OutputMode::Raw, true);
    slot.applyModeFlag(OutputMode::Rtf, true);
    // Clearing a flag that is not the current mode leaves Rtf in place.
    slot.applyModeFlag(OutputMode::Pdf, false);
    EXPECT_EQ(slot.outputMode(), OutputMode::Rtf);
    slot.applyModeFlag(OutputMode::Rtf, false);
    EXPECT_EQ(slot.outputMode(), OutputMode::None);
}

TEST(Settings, AccessorsOutsideTheFiveSlotsAnswerNothing)
{
    Settings settings(QStringLiteral("/nonexistent/Quillmar.ini"));
    for (int n : { 0, 6, -1 }) {
        EXPECT_EQ(settings.SlotStatusList(n), nullptr);
        EXPECT_FALSE(settings.SlotActive(n));
        EXPECT_TRUE(settings.SlotFolder(n).isEmpty());
        EXPECT_TRUE(settings.SlotPrinter(n).isEmpty());
    }
    EXPECT_NE(settings.SlotStatusList(5), nullptr);
}
