#include "engine/SpoolMask.h"

#include <gtest/gtest.h>

using namespace quillmar::engine;

namespace {

struct MaskCase
{
    const char* name;
    const char* mask;
    bool matches;
};

// Each row as a Windows folder listing answers it.
const MaskCase maskCases[] = {
    { "SP0001.TXT", "SP*.*", true },
    { "sp0001.txt", "SP*.*", true }, // letters in any case
    { "SP0001", "SP*.*", true }, // "*.*" also takes names without a dot
    { "SP", "SP*.*", true },
    { "SP1.TXT.BAK", "SP*.*", true },
    { "XSP0001.TXT", "SP*.*", false },
    { "ASP.TXT", "SP*.*", false },
    { ".", "*.*", true }, // the folder itself and its parent
    { "..", "*.*", true },
    { "README", "*.*", true },
    { ".hidden", "*", true },
    { "SP1.TXT", "SP????.TXT", true }, // "?" matches nothing at a dot
    { "SP1234.TXT", "SP????.TXT", true },
    { "SP12345.TXT", "SP????.TXT", false },
    { "SP.TXT", "SP?.TXT", true },
    { "SP1.TXT", "SP?", false },
    { "README", "*.", true }, // a trailing dot: names without an extension
    { "README.TXT", "*.", false },
    { "SP1", "SP*.", true },
    { "SP1.TXT", "*.TXT", true },
    { "SP1.TXTX", "*.TXT", false },
    { "A.B.C", "*.C", true },
    { "A.B.C", "*.B", false },
    { "SP1.TXT", "*.T?T", true },
    { "SP1.TXT", "sp1.txt", true },
    { "\xc3\x84"
      "B.TXT",
        "\xc3\xa4"
        "b.txt",
        true },
    { "SP1.TXT", "SP2.TXT", false },
};

} // namespace

TEST(SpoolMask, MatchesAsAWindowsFolderListing)
{
    for (const MaskCase& c : maskCases) {
        EXPECT_EQ(SpoolMask(QString::fromUtf8(c.mask)).matches(QString::fromUtf8(c.name)), c.matches)
            << c.name << " against " << c.mask;
    }
}

TEST(SpoolMask, ManyStarsStayFast)
{
    // Remembering tried positions keeps a hostile mask from taking exponential time.
    const QString name = QString(200, u'a') + u'b';
    EXPECT_FALSE(SpoolMask(QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*c")).matches(name));
}
