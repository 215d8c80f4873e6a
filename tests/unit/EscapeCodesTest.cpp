/*
 * Tests escape-code translation. CodesToBytes turns semicolon-separated decimal codes into bytes,
 * and SplitEscapeEntry takes a "name|codes|replacement" entry apart. TranslateEscapeCodes applies
 * a stored table's entries in order, and when the stored value is blank it first writes the
 * default table back. Bad codes, and output that grows too large, throw EscapeCodeError.
 */
#include "output/EscapeCodes.h"

#include "output/CommaText.h"
#include "support/MemoryEscapeTable.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

namespace {

std::string Translate(const std::vector<std::string>& entries, const std::string& text)
{
    // The entries are joined into one comma-text value, the form in which the store keeps the
    // table.
    MemoryEscapeTable table { JoinCommaText(entries) };
    return TranslateEscapeCodes(text, table.store());
}

} // namespace

TEST(EscapeCodes, CodesToBytesReadsDecimalCodesAndKeepsTheLowByte)
{
    // Each code keeps only its low byte, so 283, which is 256 + 27, gives 0x1B, and -1 gives 0xFF.
    EXPECT_EQ(CodesToBytes("27;40;115"), "\x1b(s");
    EXPECT_EQ(CodesToBytes("283"), "\x1b");
    EXPECT_EQ(CodesToBytes("-1"), "\xff");
    EXPECT_EQ(CodesToBytes(" 27; +40"), "\x1b(");
    EXPECT_EQ(CodesToBytes("0"), std::string(1, '\0'));
    // A leading space or sign is allowed. A trailing space, an empty code, a hex form, a comma
    // separator or an unreadably large number throws.
    for (const char* bad :
        { "", "27;", ";27", "27;;40", "27 ", "2 7", "x", "0x1B", "-", "27,40", "27\"", "99999999999" })
        EXPECT_THROW(CodesToBytes(bad), EscapeCodeError) << bad;
}

TEST(EscapeCodes, SplitEntryGivesBytesAndReplacementOrTheWholeEntry)
{
    EXPECT_EQ(SplitEscapeEntry("Bold|27;69|<$RTF>b |x ", 1),
        "\x1b"
        "E");
    // The replacement is everything after the second '|', later bars and trailing space included.
    EXPECT_EQ(SplitEscapeEntry("Bold|27;69|<$RTF>b |x ", 2), "<$RTF>b |x ");
    EXPECT_EQ(SplitEscapeEntry("Bold|27;69|", 2), "");
    for (int field : { 1, 2 }) {
        // With only one '|', either field gives back the whole entry.
        EXPECT_EQ(SplitEscapeEntry("Normal|27;40<$RTF>fs20 ", field), "Normal|27;40<$RTF>fs20 ");
        EXPECT_EQ(SplitEscapeEntry("no separator", field), "no separator");
    }
    EXPECT_THROW(SplitEscapeEntry("Empty||<$RTF>b ", 1), EscapeCodeError);
}

TEST(EscapeCodes, AMissingTableIsReplacedByTheDefaultsAndWrittenBack)
{
    // An empty value and a value of spaces both count as a missing table.
    for (const std::string stored : { "", "   " }) {
        MemoryEscapeTable table { stored };
        const std::string bold = TranslateEscapeCodes("\x1b(s3BX", table.store());
        EXPECT_EQ(bold, "<$RTF>b X");
        ASSERT_EQ(table.writes.size(), 1u);
        const std::string& written = table.writes.front();
        EXPECT_EQ(written.size(), 1809u);
        ASSERT_EQ(written.front(), '\'');
        ASSERT_EQ(written.back(), '\'');

        // The settings file gives the value back without its enclosing quotes.
        table.value = written.substr(1, written.size() - 2);
        // The written value must split into exactly the default entries, and a second translation
        // must not write again.
        EXPECT_EQ(SplitCommaText(table.value), DefaultEscapeEntries());
        EXPECT_EQ(TranslateEscapeCodes("\x1b(s3BX", table.store()), bold);
        EXPECT_EQ(table.writes.size(), 1u);
    }
    EXPECT_EQ(DefaultEscapeEntries().size(), 46u);
}

TEST(EscapeCodes, TheDefaultTableTranslatesHpCodes)
{
    MemoryEscapeTable table;
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "\x1b(s3B", "<$RTF>b " },
        { "\x1b(s0B", "<$RTF>b0 " },
        { "\x1b(s10H", "<$RTF>fs24 " },
        { "\x1b(s\x11H", "<$RTF>fs14 " },
        { "\x1b(s17H", "<$RTF>fs14 " },
        { "\x1b(s-1U", "<$RTF>sub " },
        { "\x1b&d0D", "<$RTF>u " },
        { "\x1b&d@", "<$RTF>u0 " },
        { "a\tb", "a<$RTF>tab b" },
        { "\x1b"
          "E",
            "\x1b"
            "E" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TranslateEscapeCodes(text, table.store()), expected) << text;
}

TEST(EscapeCodes, EntriesApplyInTableOrderWithoutRescanningInsertedText)
{
    // Each entry runs over the whole text before the next one, so A becomes B and then C. With the
    // order reversed, the B entry finds nothing.
    EXPECT_EQ(Translate({ "a|65|B", "b|66|C" }, "A"), "C");
    EXPECT_EQ(Translate({ "b|66|C", "a|65|B" }, "A"), "B");
    // Inserted text is not rescanned by the same entry, so each of the three A's doubles once.
    EXPECT_EQ(Translate({ "double|65|AA" }, "AAA"), "AAAAAA");
    EXPECT_EQ(Translate({ "reset|27;69|" },
                  "\x1b"
                  "Ea\x1b"
                  "Eb"),
        "ab");
    EXPECT_EQ(Translate({ "wrapped|283|<$RTF>b " }, "\x1b"), "<$RTF>b ");
    // With a single '|', the match text is the whole entry, which does not occur in "A".
    EXPECT_EQ(Translate({ "one separator|65<$RTF>b " }, "A"), "A");
}

TEST(EscapeCodes, ABadCodeFailsTheTranslation)
{
    // A bad entry fails the translation even after an earlier entry applied cleanly.
    for (const char* entry : { "bad|27;;69|x", "empty||x", "word|27;E|x" })
        EXPECT_THROW(Translate({ "ok|65|B", entry }, "A"), EscapeCodeError) << entry;
}

TEST(EscapeCodes, ASingleCommaGivesEmptyEntriesThatTranslateNothing)
{
    MemoryEscapeTable table { "," };
    // "," splits into two empty entries. The value is not blank, so no defaults are written and
    // the text passes through.
    EXPECT_EQ(TranslateEscapeCodes("\x1b(s3B", table.store()), "\x1b(s3B");
    EXPECT_TRUE(table.writes.empty());
}

TEST(EscapeCodes, ATableThatMultipliesTheTextFailsInsteadOfExhaustingMemory)
{
    // Each entry turns every A into ten: eight of them would make 100 million bytes of one.
    const std::vector<std::string> tenfold(8, "ten|65|AAAAAAAAAA");
    EXPECT_THROW(Translate(tenfold, "A"), EscapeCodeError);
    // Six tenfold entries make exactly 10^6 bytes without throwing, so the limit lies above a
    // million.
    EXPECT_EQ(Translate({ tenfold.begin(), tenfold.begin() + 6 }, "A").size(), 1'000'000u);
}
