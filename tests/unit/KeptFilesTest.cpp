#include "engine/FileArchive.h"
#include "engine/StatusTexts.h"
#include "platform/SpoolDirectory.h"
#include "support/ManagerHarness.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
            [this](Services&, const QString&, const SpoolFile& spoolFile, int) {
                if (failing)
                    throw PrintError("Fout: 1286", "printer weigert opdrachten (p)");
                QFile file;
                EXPECT_TRUE(spoolFile.openReader(file));
                printed.append(file.readAll());
                return true;
            },
            [](Services&, const QString&, const SpoolFile&, int, bool) { return false; },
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
