#include "core/FileState.h"
#include "engine/FileArchive.h"
#include "platform/SpoolDirectory.h"
#include "support/ManagerHarness.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillmar::platform;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

// Slot 1 on a temporary folder with the mask "*.*", which lists every entry (even "." and
// ".."), so that the folders of kept files would be listed if the cycle did not leave them out. The raw
// output path records the files and their bytes, and fails while told to.
class KeptFiles : public testing::Test
{
protected:
    KeptFiles()
    {
        harness.settings.SetScoop(QStringLiteral("*.*"));
        harness.useSlot(1, folder.path());
        manager.setOutputPaths({
            [this](const JobRequest&, const SpoolFile& spoolFile, const OutputPorts&) {
                if (failing)
                    throw PrintError("Fout: 1286", "printer weigert opdrachten (p)");
                QFile file;
                EXPECT_TRUE(spoolFile.openReader(file));
                printed.append(file.readAll());
                return true;
            },
            [](const JobRequest&, const SpoolFile&, const OutputPorts&) { return false; },
        });
        QObject::connect(
            &manager, &SpoolManager::jobFinished, [this](const JobOutcome& o) { outcomes.append(o); });
    }

    ManagerHarness harness;
    SpoolManager& manager = harness.manager;
    TempDir folder;
    QList<QByteArray> printed;
    QList<JobOutcome> outcomes;
    bool failing = false;
};

// Runs a command as the user nobody, as another user of a shared spool folder would.
bool AsNobody(const QStringList& command)
{
    QProcess process;
    process.start(QStringLiteral("setpriv"),
        QStringList { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups") }
            + command);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

TEST_F(KeptFiles, PrintedFilesAreArchivedForTheirDaysAndPrintAgainFromThere)
{
    harness.settings.writeValue("Algemeen", "ArchiefDagen", "3");
    QDir(folder.path()).mkpath(FileArchive::ArchiveFolderName);
    const QString old
        = folder.write(FileArchive::ArchiveFolderName + QStringLiteral("/20000101-000000 SP0009.TXT"), "old");
    folder.write(QStringLiteral("SP0001.TXT"), "first job");

    manager.ProcessSpoolers();
    ASSERT_EQ(outcomes.size(), 1);
    const JobOutcome done = outcomes.first();
    EXPECT_EQ(done.result, JobOutcome::Result::Printed);
    EXPECT_EQ(done.bytes, 9);
    EXPECT_EQ(QFileInfo(done.keptCopy).dir().dirName(), FileArchive::ArchiveFolderName);
    EXPECT_TRUE(QFileInfo(done.keptCopy).fileName().endsWith(QStringLiteral(" SP0001.TXT")));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SP0001.TXT"))));
    EXPECT_FALSE(QFile::exists(old));
    manager.ProcessSpoolers();
    EXPECT_FALSE(harness.files(1).contains(FileArchive::ArchiveFolderName))
        << harness.files(1).join(u',').toStdString();

    QString error;
    ASSERT_TRUE(manager.reprint(done, &error)) << error.toStdString();
    manager.ProcessSpoolers();
    EXPECT_EQ(printed, (QList<QByteArray> { "first job", "first job" }));
    EXPECT_EQ(outcomes.size(), 2);
    EXPECT_TRUE(QFile::exists(done.keptCopy));

    // Off (the default), a printed file is deleted and there is nothing to print again.
    harness.settings.writeValue("Algemeen", "ArchiefDagen", "0");
    folder.write(QStringLiteral("SP0002.TXT"), "second job");
    manager.ProcessSpoolers();
    EXPECT_TRUE(outcomes.last().keptCopy.isEmpty());
    EXPECT_FALSE(manager.reprint(outcomes.last(), &error));
    EXPECT_EQ(QDir(folder.file(FileArchive::ArchiveFolderName)).entryList(QDir::Files).size(), 2);
}

TEST_F(KeptFiles, SkippingMovesAFailingFileAsideAndNeverReplacesAnything)
{
    failing = true;
    folder.write(QStringLiteral("SP0001.TXT"), "stuck job");
    QDir(folder.path()).mkpath(FileArchive::SkippedFolderName);
    // A link left where the file would go is neither followed nor replaced.
    const QString linkTarget = folder.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(
        QFile::link(linkTarget, folder.file(FileArchive::SkippedFolderName + QStringLiteral("/SP0001.TXT"))));

    manager.ProcessSpoolers();
    EXPECT_EQ(manager.failingCount(), 1);
    QString error;
    ASSERT_TRUE(manager.skipFile(1, QStringLiteral("SP0001.TXT"), &error)) << error.toStdString();
    EXPECT_EQ(manager.failingCount(), 0);
    const JobOutcome skipped = outcomes.last();
    EXPECT_EQ(skipped.result, JobOutcome::Result::Skipped);
    EXPECT_EQ(
        skipped.keptCopy, folder.file(FileArchive::SkippedFolderName + QStringLiteral("/SP0001 (2).TXT")));
    EXPECT_EQ(folder.read(FileArchive::SkippedFolderName + QStringLiteral("/SP0001 (2).TXT")), "stuck job");
    EXPECT_FALSE(QFile::exists(linkTarget));
    manager.ProcessSpoolers();
    EXPECT_EQ(harness.files(1).filter(QStringLiteral("SP")), QStringList {});
    EXPECT_FALSE(harness.files(1).contains(FileArchive::SkippedFolderName));

    // A skipped file can be printed after all.
    failing = false;
    ASSERT_TRUE(manager.reprint(skipped, &error)) << error.toStdString();
    manager.ProcessSpoolers();
    EXPECT_EQ(printed, QList<QByteArray> { "stuck job" });
    EXPECT_FALSE(manager.skipFile(1, QStringLiteral("SP0001.TXT"), &error));
}

// Another user of a spool folder that everyone may write puts a link, or a folder of his own,
// where the archive or the skipped files' folder goes. Nothing is moved through it, and the
// archive's clean-up deletes nothing behind it (a link to a folder only root may enter would
// otherwise make root move that user's files there and delete root's files there).
TEST(KeptFilesShared, FoldersThatAnotherUserPlantedAreNeverEntered)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TempDir top;
    ASSERT_TRUE(QFile::setPermissions(top.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ReadGroup
            | QFile::ExeOther | QFile::ReadOther));
    const QString shared = top.file(QStringLiteral("spool"));
    const QString closed = top.file(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(shared) && QDir().mkdir(closed));
    ASSERT_TRUE(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
    ASSERT_TRUE(::chmod(QFile::encodeName(closed).constData(), 0700) == 0);
    const QString rootsFile = top.write(QStringLiteral("closed/20000101-000000 profile.sh"), "root's");
    const QDateTime now = QDateTime::currentDateTime();

    for (const QString& subfolder : { FileArchive::ArchiveFolderName, FileArchive::SkippedFolderName }) {
        for (const bool asLink : { true, false }) {
            SCOPED_TRACE((subfolder + (asLink ? QStringLiteral(" as link") : QStringLiteral(" as folder")))
                             .toStdString());
            const QString planted = QDir(shared).filePath(subfolder);
            ASSERT_TRUE(asLink ? AsNobody({ QStringLiteral("ln"), QStringLiteral("-s"), closed, planted })
                               : AsNobody({ QStringLiteral("mkdir"), planted }));
            const QString spoolFile = top.write(QStringLiteral("spool/SP0001.TXT"), "nobody's job");

            QString error;
            const QString moved = subfolder == FileArchive::ArchiveFolderName
                ? FileArchive::archive(spoolFile, now, &error)
                : FileArchive::moveInto(spoolFile, subfolder, &error);
            EXPECT_TRUE(moved.isEmpty()) << moved.toStdString();
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(QFile::exists(spoolFile));
            FileArchive::purge(shared, 1, now);
            EXPECT_EQ(QDir(closed).entryList(QDir::Files), QStringList { QFileInfo(rootsFile).fileName() });
            if (!asLink) {
                EXPECT_EQ(QDir(planted).entryList(QDir::Files), QStringList {});
            }

            ASSERT_TRUE(asLink ? QFile::remove(planted) : QDir(planted).removeRecursively());
            ASSERT_TRUE(QFile::remove(spoolFile));
        }
    }
}
