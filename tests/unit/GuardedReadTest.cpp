/*
 * Tests ReadGuarded, which returns a file's bytes only when the file is fit to read and otherwise
 * returns no value and puts a refusal into an optional error string. The first test covers a plain
 * file, a FIFO, a device, a symbolic link, a file one byte over the limit and a missing file. The
 * second test covers ReadOnBehalfOf, a scoped object under which reads are also checked against
 * another user's permissions; it needs root and the user nobody.
 */
#include "core/GuardedRead.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmar::core;

// Only a regular file within the limit is read; nothing else hangs or floods the program.
TEST(GuardedRead, OnlyRegularFilesWithinTheLimitAreRead)
{
    TempDir dir;
    const QString plain = dir.write(QStringLiteral("plain.qrl"), "layout");
    const QString fifo = dir.file(QStringLiteral("fifo.qrl"));
    // Opening a FIFO for reading blocks until a writer appears, so this case expects an immediate
    // refusal rather than a hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.file(QStringLiteral("link.qrl"));
    ASSERT_TRUE(QFile::link(plain, link));
    const QString huge = dir.file(QStringLiteral("huge.qrl"));
    {
        QFile file(huge);
        // Resizing to one byte past the limit makes the file just too big without writing its
        // content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(LayoutSizeLimit + 1));
    }

    const struct
    {
        QString path;
        const char* refusal; // empty: read
    } cases[] = {
        { plain, "" },
        { fifo, "geen gewoon bestand" },
        { QStringLiteral("/dev/zero"), "geen gewoon bestand" },
        { link, "een koppeling wordt niet gevolgd" },
        { huge, "groter dan 16 MiB" },
        { dir.file(QStringLiteral("missing.qrl")), "het bestand bestaat niet" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        const auto bytes = ReadGuarded(c.path, LayoutSizeLimit, &error);
        // An empty refusal means the read must succeed with an empty error, so every case checks
        // the exact message.
        EXPECT_EQ(error.toStdString(), c.refusal);
        // A value and an error never come together: bytes are present exactly when the error stays
        // empty.
        EXPECT_EQ(bytes.has_value(), error.isEmpty());
    }
    // The call also works without an error pointer, and the value is exactly the bytes written.
    EXPECT_EQ(ReadGuarded(plain, LayoutSizeLimit).value_or("none"), "layout");
}

// Acting for another user, a file is read only when he could read it himself: through
// folders he may enter, with the read permission his class of user has.
TEST(GuardedRead, OnBehalfOfAUserOnlyWhatHeMayRead)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody";
    TempDir dir;
    // Others must be able to enter the folder, or even the 0644 shared file would be refused for
    // nobody.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString shared = dir.write(QStringLiteral("shared.png"), "png");
    const QString secret = dir.write(QStringLiteral("secret.png"), "png");
    chmod(QFile::encodeName(shared).constData(), 0644);
    chmod(QFile::encodeName(secret).constData(), 0600);
    ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("closed"))));
    // The 0700 folder belongs to root, so nobody cannot pass through it even though open.png
    // inside is 0644.
    chmod(QFile::encodeName(dir.file(QStringLiteral("closed"))).constData(), 0700);
    const QString hidden = dir.write(QStringLiteral("closed/open.png"), "png");
    chmod(QFile::encodeName(hidden).constData(), 0644);

    // From here to the end of the test, each read is also checked against nobody's uid.
    const ReadOnBehalfOf forNobody(nobody->pw_uid);
    EXPECT_TRUE(ReadGuarded(shared, ImageSizeLimit));
    for (const QString& path : { secret, hidden }) {
        QString error;
        EXPECT_FALSE(ReadGuarded(path, ImageSizeLimit, &error)) << path.toStdString();
        EXPECT_EQ(error.toStdString(), "de eigenaar van de opdracht mag dit bestand niet lezen");
    }
    {
        // An empty optional lifts the per-user check within this block, so the 0600 secret becomes
        // readable to root.
        const ReadOnBehalfOf forRoot(std::nullopt);
        EXPECT_TRUE(ReadGuarded(secret, ImageSizeLimit));
    }
    // Leaving the inner block restores the check for nobody, so the secret is refused again.
    EXPECT_FALSE(ReadGuarded(secret, ImageSizeLimit));
}
