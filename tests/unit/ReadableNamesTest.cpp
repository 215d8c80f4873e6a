/*
 * Checks that the server's keywords become readable names: commonPaperName gives the common name
 * of a known size and an empty string for any other, while readableSourceName turns hyphenated
 * source keywords into capitalised words, with some spellings of its own.
 */
#include "platform/cups/ReadableNames.h"

#include <gtest/gtest.h>

using namespace quillmar::platform;

TEST(ReadableNames, PapersAndSourcesFromTheServersKeywords)
{
    const struct
    {
        // Each case carries the function it checks as a plain function pointer, so paper and
        // source cases share one loop.
        std::string (*readable)(const std::string&);
        const char* keyword;
        const char* expected;
    } cases[] = {
        { commonPaperName, "iso_a4_210x297mm", "A4" },
        { commonPaperName, "na_letter_8.5x11in", "Letter" },
        { commonPaperName, "na_legal_8.5x14in", "Legal" },
        // Sizes without a common name are left to the server's own description.
        { commonPaperName, "custom_123.45x67.8mm_123.45x67.8mm", "" },
        { commonPaperName, "something", "" },
        { readableSourceName, "tray-1", "Tray 1" },
        { readableSourceName, "manual", "Manual" },
        { readableSourceName, "large-capacity", "Large Capacity" },
        { readableSourceName, "by-pass-tray", "Bypass Tray" },
        { readableSourceName, "auto", "Automatic" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.readable(c.keyword), c.expected) << c.keyword;
}
