/*
 * Checks that repairLineEnds turns each CR LF CR into CR LF. It scans left to right without
 * overlapping matches and leaves everything from the first zero byte on as it is. It also checks
 * that repairLineEndsInto gives the same bytes whether it writes over the input in place or starts
 * three bytes earlier in the same run.
 */
#include "output/LineEndRepair.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

using namespace Qt::Literals::StringLiterals;

TEST(LineEndRepair, ReplacesCrLfCrUpToTheFirstZeroByte)
{
    const struct
    {
        const char* what;
        QByteArray in;
        QByteArray out;
    } cases[] = {
        { "one sequence", "A\r\n\rB"_ba, "A\r\nB"_ba },
        { "two line ends in a row", "\r\n\r\n"_ba, "\r\n\n"_ba },
        { "no overlaps, scan goes on after the replacement", "\r\n\r\n\r"_ba, "\r\n\n\r"_ba },
        { "every occurrence", "a\r\n\rb\r\n\rc"_ba, "a\r\nb\r\nc"_ba },
        { "at the very end", "x\r\n\r"_ba, "x\r\n"_ba },
        { "an incomplete sequence stays", "x\r\n"_ba, "x\r\n"_ba },
        { "after a zero byte nothing changes", "\r\n\r\0\r\n\r"_ba, "\r\n\0\r\n\r"_ba },
        { "a zero byte first", "\0\r\n\r"_ba, "\0\r\n\r"_ba },
        { "escape codes and high bytes pass", "\x1b(s3B\xe9\xff\r\n"_ba, "\x1b(s3B\xe9\xff\r\n"_ba },
        { "empty", QByteArray(), QByteArray() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(repairLineEnds(c.in).toHex(' '), c.out.toHex(' ')) << c.what;
        // Raw printing repairs a run's blocks where they were read: each in its own place,
        // or moved down behind the shortened blocks before it.
        for (const qsizetype down : { 0, 3 }) {
            // The three leading bytes leave room to write before the input; the repair only
            // shortens, so the write position never passes unread input.
            QByteArray run = "abc"_ba + c.in;
            char* out = run.data() + 3 - down;
            // The returned pointer marks the end of what was written from out onwards.
            const char* end = repairLineEndsInto(run.constData() + 3, run.constData() + run.size(), out);
            EXPECT_EQ(QByteArray(out, end - out).toHex(' '), c.out.toHex(' '))
                << c.what << ", moved down " << down;
        }
    }
}
