#include "platform/cups/ReadableNames.h"

#include <gtest/gtest.h>

TEST(ReadableNames, PapersByTheirCommonName)
{
    EXPECT_EQ(commonPaperName("iso_a4_210x297mm"), "A4");
    EXPECT_EQ(commonPaperName("na_letter_8.5x11in"), "Letter");
    EXPECT_EQ(commonPaperName("na_legal_8.5x14in"), "Legal");
    // Sizes without a common name are left to the server's own description.
    EXPECT_EQ(commonPaperName("custom_123.45x67.8mm_123.45x67.8mm"), "");
    EXPECT_EQ(commonPaperName("something"), "");
}

TEST(ReadableNames, PaperSourcesFromTheirKeywords)
{
    EXPECT_EQ(readableSourceName("tray-1"), "Tray 1");
    EXPECT_EQ(readableSourceName("manual"), "Manual");
    EXPECT_EQ(readableSourceName("large-capacity"), "Large Capacity");
    EXPECT_EQ(readableSourceName("by-pass-tray"), "Bypass Tray");
    EXPECT_EQ(readableSourceName("auto"), "Automatic");
}
