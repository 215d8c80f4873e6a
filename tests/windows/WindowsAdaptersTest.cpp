// The Windows adapters on a real (Wine's or Windows') file system and print spooler. Run by
// scripts/test-windows under Wine; QUILLMAR_TEST_RAW_RECEIVED names the folder where the private
// print server's raw printer keeps its jobs (without it the printing test is skipped).
#include "core/WholeFileWriter.h"
#include "platform/GuardedOpen.h"
#include "platform/SideFolder.h"
#include "platform/SpoolDirectory.h"
#include "platform/SystemPrintSpooler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>
#include <windows.h>

using namespace quillmar::platform;
using namespace quillmar::core;

namespace {

class Folder
{
public:
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(this->file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile file(this->file(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// A writer's handle as a DOS program's C runtime opens it: writing, shared for both.
HANDLE openForWriting(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

FileStamp entryStamp(const SpoolDirectory& dir, const QByteArray& name)
{
    for (const SpoolDirectory::Entry& entry : dir.entries()) {
        if (entry.name == name)
            return entry.stamp;
    }
    return {};
}

// Wine, which has no reparse points: a symbolic link made there is no link to its programs.
bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

} // namespace

// A file is taken only once no other program has it open for writing; what it is (identity,
// size, times) reads the same from the listing and from the opened file.
TEST(WindowsSpoolFolder, AFileOpenForWritingWaitsAndIsKnownByItsIdentity)
{
    Folder folder;
    folder.write(QStringLiteral("SP0001.TXT"), "eerste");
    folder.write(QStringLiteral("SP0002.TXT"), "tweede bestand");
    const std::optional<SpoolDirectory> dir = SpoolDirectory::open(folder.path());
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->identity().kind, FileStamp::Kind::Directory);

    const FileStamp first = entryStamp(*dir, "SP0001.TXT");
    const FileStamp second = entryStamp(*dir, "SP0002.TXT");
    ASSERT_EQ(first.kind, FileStamp::Kind::Regular);
    EXPECT_EQ(first.size, 6);
    EXPECT_FALSE(first.sameFile(second));
    EXPECT_EQ(first.device, second.device);

    const HANDLE writer = openForWriting(folder.file(QStringLiteral("SP0001.TXT")));
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    {
        const SpoolFile held = dir->openFile("SP0001.TXT");
        EXPECT_FALSE(held.isOpen());
        EXPECT_EQ(held.stamp().kind, FileStamp::Kind::Regular); // being written, not "no plain file"
    }
    CloseHandle(writer);

    const SpoolFile file = dir->openFile("SP0001.TXT");
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(file.stamp().unchanged(first));
    QFile reader;
    ASSERT_TRUE(file.openReader(reader));
    EXPECT_EQ(reader.readAll(), "eerste");
    // While it is held, no writer gets in.
    EXPECT_EQ(openForWriting(folder.file(QStringLiteral("SP0001.TXT"))), INVALID_HANDLE_VALUE);
}

// Only the printed file goes, also while it is still open for printing; a file written anew
// under its name is a new job and stays.
TEST(WindowsSpoolFolder, OnlyThePrintedFileIsRemoved)
{
    Folder folder;
    folder.write(QStringLiteral("SP0001.TXT"), "gedrukt");
    folder.write(QStringLiteral("SP0002.TXT"), "oud");
    const std::optional<SpoolDirectory> dir = SpoolDirectory::open(folder.path());
    ASSERT_TRUE(dir);
    {
        const SpoolFile printing = dir->openFile("SP0001.TXT");
        ASSERT_TRUE(printing.isOpen());
        EXPECT_EQ(dir->removeIfSame("SP0001.TXT", printing.stamp()), SpoolDirectory::Removal::Removed);
    }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SP0001.TXT"))));
    EXPECT_EQ(dir->removeIfSame("SP0001.TXT", FileStamp {}), SpoolDirectory::Removal::Gone);

    const FileStamp old = entryStamp(*dir, "SP0002.TXT");
    QThread::msleep(20);
    folder.write(QStringLiteral("SP0002.TXT"), "nieuwe opdracht");
    EXPECT_EQ(dir->removeIfSame("SP0002.TXT", old), SpoolDirectory::Removal::Replaced);
    EXPECT_EQ(folder.read(QStringLiteral("SP0002.TXT")), "nieuwe opdracht");
}

// A link in a spool folder is never followed: it is no plain file, and opening it fails.
TEST(WindowsSpoolFolder, ALinkIsNoPlainFile)
{
    Folder folder;
    folder.write(QStringLiteral("geheim.txt"), "niet afdrukken");
    const std::wstring link
        = QDir::toNativeSeparators(folder.file(QStringLiteral("SP0001.TXT"))).toStdWString();
    const std::wstring target
        = QDir::toNativeSeparators(folder.file(QStringLiteral("geheim.txt"))).toStdWString();
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no symbolic links here (" << GetLastError() << ")";
    const std::optional<SpoolDirectory> dir = SpoolDirectory::open(folder.path());
    ASSERT_TRUE(dir);
    EXPECT_EQ(entryStamp(*dir, "SP0001.TXT").kind, FileStamp::Kind::Other);
    EXPECT_FALSE(dir->openFile("SP0001.TXT").isOpen());
    const int fd = OpenGuarded(folder.file(QStringLiteral("SP0001.TXT")), OpenFor::Reading);
    EXPECT_LT(fd, 0);
    if (fd >= 0)
        ::close(fd);
}

// A new PDF never replaces one that is there: it takes the next free name.
TEST(WindowsWholeFileWriter, ANewFileTakesTheNextFreeName)
{
    Folder folder;
    folder.write(QStringLiteral("SP0001.PDF"), "er al");
    for (const char* expected : { "SP0001 (2).PDF", "SP0001 (3).PDF" }) {
        WholeFileWriter file(folder.file(QStringLiteral("SP0001.PDF")));
        ASSERT_TRUE(file.open()) << file.errorString().toStdString();
        file.write("nieuw", 5);
        ASSERT_TRUE(file.commitAsNew()) << file.errorString().toStdString();
        EXPECT_EQ(QFileInfo(file.fileName()).fileName(), QLatin1String(expected));
    }
    EXPECT_EQ(folder.read(QStringLiteral("SP0001.PDF")), "er al");
    ASSERT_TRUE(WholeFileWriter::writeAll(folder.file(QStringLiteral("SP0001.PDF")), "vervangen"));
    EXPECT_EQ(folder.read(QStringLiteral("SP0001.PDF")), "vervangen");
    // Only the three files: no temporary file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Printed files move into the archive folder beside them under a free name, are listed,
// read and purged through it; a link at the folder's name is refused, never entered.
TEST(WindowsSideFolder, MovesListsReadsAndPurgesThroughTheFolder)
{
    Folder folder;
    QString error;
    std::optional<SideFolder> archive
        = SideFolder::open(folder.path(), QStringLiteral("archief"), true, &error);
    ASSERT_TRUE(archive) << error.toStdString();
    for (const char* expected : { "SP0001.TXT", "SP0001 (2).TXT" }) {
        folder.write(QStringLiteral("SP0001.TXT"), expected);
        const QString moved = archive->moveIn("SP0001.TXT", "SP0001.TXT", &error);
        ASSERT_FALSE(moved.isEmpty()) << error.toStdString();
        EXPECT_EQ(QFileInfo(moved).fileName(), QLatin1String(expected));
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("SP0001.TXT"))));
    }
    QList<QByteArray> names = archive->files();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray> { "SP0001 (2).TXT", "SP0001.TXT" }));
    const int fd = archive->openFile("SP0001 (2).TXT", &error);
    ASSERT_GE(fd, 0) << error.toStdString();
    QFile kept;
    ASSERT_TRUE(kept.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(kept.readAll(), "SP0001 (2).TXT");
    kept.close();
    EXPECT_TRUE(archive->remove("SP0001.TXT"));
    EXPECT_EQ(archive->files(), QList<QByteArray> { "SP0001 (2).TXT" });
    EXPECT_TRUE(archive->moveIn("ONTBREEKT.TXT", "ONTBREEKT.TXT", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    archive.reset();

    // A link planted at the name of the "niet afgedrukt" folder.
    if (underWine())
        GTEST_SKIP() << "Wine shows no symbolic link as a reparse point: a link planted at the "
                        "folder's name is refused on Windows only";
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("elders")));
    const std::wstring link
        = QDir::toNativeSeparators(folder.file(QStringLiteral("niet afgedrukt"))).toStdWString();
    const std::wstring target
        = QDir::toNativeSeparators(folder.file(QStringLiteral("elders"))).toStdWString();
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
            SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no symbolic links here (" << GetLastError() << ")";
    error.clear();
    EXPECT_FALSE(SideFolder::open(folder.path(), QStringLiteral("niet afgedrukt"), true, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("geen map"))) << error.toStdString();
}

// The journal's and history's appends land at the end, and the journal can be emptied.
TEST(WindowsGuardedOpen, AppendsAtTheEnd)
{
    Folder folder;
    folder.write(QStringLiteral("journal"), "een\n");
    const int fd = OpenGuarded(folder.file(QStringLiteral("journal")), OpenFor::ReadingAppending);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "twee\n", 5), 5);
    ::close(fd);
    EXPECT_EQ(folder.read(QStringLiteral("journal")), "een\ntwee\n");
    const int again = OpenGuarded(folder.file(QStringLiteral("journal")), OpenFor::ReadingAppending);
    ASSERT_GE(again, 0);
    EXPECT_EQ(::ftruncate(again, 0), 0);
    ::close(again);
    EXPECT_EQ(folder.read(QStringLiteral("journal")), "");
}

// A raw job reaches the printer byte for byte under the program's job name; an unknown printer
// is "not (any more) there".
TEST(WindowsPrintSpooler, ARawJobArrivesUnchanged)
{
    const QString received = qEnvironmentVariable("QUILLMAR_TEST_RAW_RECEIVED");
    if (received.isEmpty())
        GTEST_SKIP() << "no private print server";
    const std::unique_ptr<PrintSpooler> spooler = makeSystemPrintSpooler();
    const std::vector<std::string> names = spooler->printerNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "quillmar-raw"), names.end());

    try {
        spooler->startJob("quillmar-bestaat-niet", "Quillmar manager spooler 1", {});
        ADD_FAILURE() << "an unknown printer took a job";
    } catch (const PrintError& e) {
        EXPECT_STREQ(e.what(), PrintErrorText::PrinterGone);
    }

    const QStringList before = QDir(received).entryList({ QStringLiteral("*.job") }, QDir::Files);
    const QByteArray bytes("\x1b"
                           "E\x1b(s3BVet\r\nRegel twee\r\n\f",
        25);
    auto job = spooler->startJob("quillmar-raw", "Quillmar manager spooler 1", {});
    job->write(bytes.constData(), 10);
    job->write(bytes.constData() + 10, static_cast<std::size_t>(bytes.size() - 10));
    job->finish();
    QByteArray arrived;
    for (int i = 0; i < 300 && arrived.isEmpty(); ++i) {
        QThread::msleep(100);
        for (const QString& name : QDir(received).entryList({ QStringLiteral("*.job") }, QDir::Files)) {
            if (!before.contains(name)) {
                QFile file(QDir(received).filePath(name));
                if (file.open(QIODevice::ReadOnly))
                    arrived = file.readAll();
            }
        }
    }
    EXPECT_EQ(arrived, bytes);
}
