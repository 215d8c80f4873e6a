#include "core/WholeFileWriter.h"

#include "core/GuardedAppend.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmar::core;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// A link planted at the name (as someone who may write the folder could) is replaced by the
// new file, or left alone beside it; the file it points to never changes.
TEST(WholeFileWriter, ALinkAtTheNameIsNeverFollowed)
{
    TempDir dir;
    const QString victim = dir.write(QStringLiteral("victim.conf"), "keep me\n");
    const QString folder = dir.path() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString name = folder + QStringLiteral("/SP7.PDF");
    ASSERT_TRUE(QFile::link(victim, name));

    // Replacing: the link itself goes.
    ASSERT_TRUE(WholeFileWriter::writeAll(name, "replaced"));
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_EQ(dir.read(QStringLiteral("out/SP7.PDF")), "replaced");
    EXPECT_EQ(dir.read(QStringLiteral("victim.conf")), "keep me\n");

    // A new file: whatever has the name stays, the file takes the next free one.
    ASSERT_TRUE(QFile::remove(name) && QFile::link(victim, name));
    for (const char* expected : { "SP7 (2).PDF", "SP7 (3).PDF" }) {
        WholeFileWriter file(name);
        ASSERT_TRUE(file.open());
        file.write("new", 3);
        ASSERT_TRUE(file.commitAsNew()) << file.errorString().toStdString();
        EXPECT_EQ(QFileInfo(file.fileName()).fileName().toStdString(), expected);
        EXPECT_EQ(dir.read(QStringLiteral("out/") + QLatin1String(expected)), "new");
    }
    EXPECT_TRUE(QFileInfo(name).isSymLink());
    EXPECT_EQ(dir.read(QStringLiteral("victim.conf")), "keep me\n");
    // No temporary file is left behind.
    EXPECT_EQ(entries(folder), (QStringList { "SP7 (2).PDF", "SP7 (3).PDF", "SP7.PDF" }));
}

// A folder that is a link counts only when the link's owner could write where it leads: a
// user who plants a link to a folder closed to him gets nothing written there.
// While it is written, the new file has no name in the folder: a process killed then (a
// second SIGTERM, SIGKILL) leaves nothing behind, and the name appears whole at the commit.
TEST(WholeFileWriter, TheNewFileHasNoNameUntilItIsComplete)
{
    TempDir dir;
    WholeFileWriter file(dir.file(QStringLiteral("SP0001.PDF")));
    ASSERT_TRUE(file.open());
    file.write("%PDF-1.4 half", 13);
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << entries(dir.path()).join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(file.commitAsNew());
    EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("SP0001.PDF") });
    EXPECT_EQ(dir.read(QStringLiteral("SP0001.PDF")), "%PDF-1.4 half");
}

TEST(WholeFileWriter, ALinkedFolderMustBeWritableByTheLinksOwner)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody";
    TempDir dir;
    const QString closed = dir.path() + QStringLiteral("/closed");
    const QString open = dir.path() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkdir(closed) && QDir().mkdir(open));
    ASSERT_EQ(chown(QFile::encodeName(open).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    const struct
    {
        const char* link;
        QString target;
        uid_t owner;
        bool written;
    } cases[] = {
        { "planted", closed, nobody->pw_uid, false },
        { "own", open, nobody->pw_uid, true },
        { "roots", closed, 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = dir.path() + u'/' + QLatin1String(c.link);
        ASSERT_TRUE(QFile::link(c.target, link));
        ASSERT_EQ(lchown(QFile::encodeName(link).constData(), c.owner, c.owner), 0);
        QString error;
        const bool ok = WholeFileWriter::writeAll(link + QStringLiteral("/SP1.PDF"), "pdf", &error);
        EXPECT_EQ(ok, c.written) << error.toStdString();
        EXPECT_EQ(entries(c.target).contains(QStringLiteral("SP1.PDF")), c.written);
        if (!c.written) {
            EXPECT_TRUE(error.contains(QStringLiteral("koppeling"))) << error.toStdString();
        }
        QFile::remove(c.target + QStringLiteral("/SP1.PDF"));
    }
}

// A growing file (the history) is appended to only as a regular file: a link at its name or a
// FIFO is refused at once, and the link's target stays as it was.
TEST(AppendGuarded, OnlyARegularFileGrows)
{
    TempDir dir;
    const QString victim = dir.write(QStringLiteral("victim.conf"), "keep me\n");
    const QString link = dir.file(QStringLiteral("linked.log"));
    ASSERT_TRUE(QFile::link(victim, link));
    const QString fifo = dir.file(QStringLiteral("fifo.log"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : { link, fifo }) {
        QString error;
        EXPECT_FALSE(AppendGuarded(path, "line\n", &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(dir.read(QStringLiteral("victim.conf")), "keep me\n");

    const QString history = dir.file(QStringLiteral("history.log"));
    EXPECT_TRUE(AppendGuarded(history, "one\n"));
    EXPECT_TRUE(AppendGuarded(history, "two\n"));
    EXPECT_EQ(dir.read(QStringLiteral("history.log")), "one\ntwo\n");
}
