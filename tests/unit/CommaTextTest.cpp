/*
 * Checks SplitCommaText against the list syntax of the settings file, and checks that
 * JoinCommaText quotes exactly what a split would otherwise break, so that the two round-trip.
 */
#include "output/CommaText.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

using Items = std::vector<std::string>;

TEST(CommaText, SplitsAsTheSettingsFileStoresLists)
{
    // Spaces and commas both separate items, but a trailing comma yields an empty last item only
    // when nothing follows it. Inside quotes, a doubled quote stands for one. An unclosed quote
    // runs to the end, and a NUL byte separates like a space.
    const std::vector<std::pair<std::string, Items>> cases = {
        { "", {} },
        { " \t\r\n ", {} },
        { "A B", { "A", "B" } },
        { "A,B", { "A", "B" } },
        { " A , B ", { "A", "B" } },
        { "A,,B", { "A", "", "B" } },
        { ",A", { "", "A" } },
        { ",", { "", "" } },
        { "A,", { "A", "" } },
        { "A, ", { "A" } },
        { "\"a b\",c", { "a b", "c" } },
        { "\"say \"\"hi\"\"\"", { "say \"hi\"" } },
        { "\"\"", { "" } },
        { "\"a\"b", { "a", "b" } },
        { "\"a, \"\"b\"\"\",\"\"", { "a, \"b\"", "" } },
        { "\"unterminated, text", { "unterminated, text" } },
        { std::string("A\0B", 3), { "A", "B" } },
    };
    for (const auto& [text, items] : cases)
        EXPECT_EQ(SplitCommaText(text), items) << text;
}

TEST(CommaText, JoinQuotesWhatTheSplitWouldBreakAndRoundTrips)
{
    const std::vector<std::pair<Items, std::string>> cases = {
        { {}, "" },
        { { "" }, "\"\"" },
        { { "A", "B" }, "A,B" },
        { { "A", "", "B" }, "A,,B" },
        { { "a b", "x\"y", "p,q", "tab\t" }, "\"a b\",\"x\"\"y\",\"p,q\",\"tab\t\"" },
    };
    // Each joined text must split back to the same items, so an empty item becomes "" and an item
    // holding a space, quote, comma or tab is quoted.
    for (const auto& [items, text] : cases) {
        EXPECT_EQ(JoinCommaText(items), text);
        EXPECT_EQ(SplitCommaText(text), items) << text;
    }
}
