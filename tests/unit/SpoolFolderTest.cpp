/*
 * Tests listSpoolFolder, which lists each entry of a folder whose name a SpoolMask matches,
 * including folders, hidden entries and empty files, and returns nothing for a missing or empty
 * path. It also tests size32, the size an entry reports. The names helper sorts the names, so the
 * checks do not depend on the order of the listing.
 */
#include "engine/SpoolFolder.h"

#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<SpoolEntry>& entries)
{
    QStringList list;
    for (const SpoolEntry& e : entries)
        list.append(e.name);
    list.sort();
    return list;
}

} // namespace

TEST(SpoolFolder, ListsEveryKindOfMatchingEntry)
{
    TempDir dir;
    dir.write(QStringLiteral("SP1.TXT"), "x");
    dir.write(QStringLiteral("sp2"), "");
    dir.write(QStringLiteral(".SPHIDDEN"), "x");
    dir.write(QStringLiteral("OTHER.TXT"), "x");
    QDir(dir.path()).mkdir(QStringLiteral("SPFOLDER"));

    // Case does not matter, so sp2 is listed next to SP1.TXT, and the folder SPFOLDER is listed
    // too. OTHER.TXT and .SPHIDDEN lack the SP prefix.
    const QList<SpoolEntry> sp = listSpoolFolder(dir.path(), SpoolMask(QStringLiteral("SP*.*")));
    EXPECT_EQ(names(sp), (QStringList { "SP1.TXT", "SPFOLDER", "sp2" }));
    for (const SpoolEntry& e : sp) {
        EXPECT_EQ(e.path(), dir.file(e.name));
        // A folder has no size of its own, so it can never be ready.
        EXPECT_EQ(e.size32(), e.name == "SP1.TXT" ? 1 : 0) << qPrintable(e.name);
    }

    // With *.* the . and .. entries match as well, so they come back as entries of their own.
    EXPECT_EQ(names(listSpoolFolder(dir.path(), SpoolMask(QStringLiteral("*.*")))),
        (QStringList { ".", "..", ".SPHIDDEN", "OTHER.TXT", "SP1.TXT", "SPFOLDER", "sp2" }));
}

TEST(SpoolFolder, MissingOrEmptyFolderGivesNothing)
{
    TempDir dir;
    const SpoolMask all(QStringLiteral("*.*"));
    EXPECT_TRUE(listSpoolFolder(dir.file(QStringLiteral("missing")), all).isEmpty());
    EXPECT_TRUE(listSpoolFolder(QString(), all).isEmpty());
}

TEST(SpoolFolder, SizeIsItsLow32BitsTakenAsSigned)
{
    TempDir dir;
    const QString path = dir.write(QStringLiteral("SPBIG"), "");
    // Resizes the single file and lists it again. value(0) gives a default entry if the listing
    // comes back empty.
    const auto size32Of = [&](qint64 size) {
        QFile f(path);
        EXPECT_TRUE(f.resize(size)); // sparse: takes no disk space
        return listSpoolFolder(dir.path(), SpoolMask(QStringLiteral("SPBIG"))).value(0).size32();
    };
    EXPECT_EQ(size32Of(5000), 5000);
    // 3 GiB is 0xC0000000, and its top bit makes the signed 32-bit value negative. 4 GiB has all
    // low 32 bits zero, and 4 GiB + 7 keeps only the 7.
    EXPECT_LT(size32Of(qint64(3) << 30), 0); // 3 GiB: negative
    EXPECT_EQ(size32Of(qint64(4) << 30), 0); // 4 GiB: zero
    EXPECT_EQ(size32Of((qint64(4) << 30) + 7), 7);
}
