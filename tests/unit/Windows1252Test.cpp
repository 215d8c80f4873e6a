#include "reportjobs/Windows1252.h"

#include <gtest/gtest.h>

using namespace quillmar::reportjobs;

TEST(Windows1252, BytesBecomeTheirCharacters)
{
    // The euro sign and curly quotes of 0x80..0x9F, an unassigned byte, Latin-1 letters.
    EXPECT_EQ(Windows1252ToUtf8("\x80\x93\x81 caf\xE9"), "\xE2\x82\xAC\xE2\x80\x9C\xC2\x81 caf\xC3\xA9");
    EXPECT_EQ(Windows1252ToUpper('\xE9'), '\xC9');
    EXPECT_EQ(Windows1252ToUpper('\x9A'), '\x8A');
    EXPECT_EQ(Windows1252ToUpper('\xF7'), '\xF7');
}
