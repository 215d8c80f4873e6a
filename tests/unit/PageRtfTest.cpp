/*
 * Tests PageRtfDocument, which wraps a text line in an RTF document with one font table entry, and
 * RoundHalfToEven. Size 11 appears as \fs22 (half points), and the line break becomes \par.
 */
#include "output/PageRtf.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

TEST(PageRtf, TheDocumentForCourierNew11)
{
    EXPECT_EQ(PageRtfDocument("Courier New", 11, TTextLine { "AB\r\n<$RTF>b CD" }),
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Courier New;}}\r\n\\viewkind4\\uc1\\f0\\fs22 AB\\par\r\n\\b CD}\r\n");
}

TEST(PageRtf, FontSizesRoundHalvesToEven)
{
    // Exact halves go to the even neighbour: 10.5 gives 10, 11.5 gives 12, and 0.5 gives 0.
    const std::vector<std::pair<double, int>> cases = {
        { 11, 11 },
        { 10.5, 10 },
        { 11.5, 12 },
        { 12.5, 12 },
        { 11.49, 11 },
        { 11.51, 12 },
        { 0.5, 0 },
    };
    for (const auto& [size, rounded] : cases)
        EXPECT_EQ(RoundHalfToEven(size), rounded) << size;
}
