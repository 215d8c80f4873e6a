#include "core/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmar::core;

namespace {

class SettingsFile : public testing::Test
{
protected:
    // Settings on the temporary Quillmar.ini, with two installed printers, loaded.
    std::unique_ptr<Settings> load()
    {
        auto settings = std::make_unique<Settings>(path);
        settings->setPrinterReader([] { return QStringList { "Kyocera", "HP LaserJet" }; });
        settings->setStopHook([this] { ++stops; });
        settings->LoadSettings();
        return settings;
    }
    std::unique_ptr<Settings> load(const QByteArray& file)
    {
        dir.write("Quillmar.ini", file);
        return load();
    }
    // As std::string, so that a failing comparison shows the text.
    std::string file() const { return dir.read("Quillmar.ini").toStdString(); }

    TempDir dir;
    QString path = dir.file("Quillmar.ini");
    int stops = 0;
};

// One section as Windows' profile functions write it.
QByteArray windowsSection(int n, const QByteArray& printer, const QByteArray& size)
{
    return "[Spooler" + QByteArray::number(n) + "]\r\nDirectory=C:\\SPOOL" + QByteArray::number(n)
        + "\r\nDirectoryPDF=C:\\Temp\r\nPrinter=" + printer + "\r\nActief=" + (n == 1 ? "1" : "0")
        + "\r\nRAW=1\r\nRTF=0\r\nPDF=0\r\nPapier=A4\r\nInvoer=\r\nAfdrukstand=Staand\r\nTekengrootte=" + size
        + "\r\nFont=Courier New\r\n";
}

} // namespace

TEST_F(SettingsFile, NoFileGivesTheDefaults)
{
    const auto settings = load();
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        SCOPED_TRACE(n);
        const SpoolerSlot& slot = *settings->slot(n);
        EXPECT_EQ(slot.folder(), "/");
        EXPECT_EQ(slot.pdfFolder(), "/tmp");
        EXPECT_EQ(slot.printer(), "");
        EXPECT_EQ(slot.active(), n == 1);
        EXPECT_EQ(slot.outputMode(), OutputMode::Raw);
        EXPECT_EQ(slot.paper(), "");
        EXPECT_EQ(slot.bin(), "");
        EXPECT_EQ(slot.orientation(), "Staand");
        EXPECT_EQ(slot.fontSize(), 11.0);
        EXPECT_EQ(slot.fontName(), "Courier New");
    }
    EXPECT_EQ(settings->GetScoop(), "SP*.*");
    EXPECT_EQ(settings->FInterval(), 5000);
    EXPECT_FALSE(settings->GetPolling());
    EXPECT_FALSE(settings->GetAutoStart());
    EXPECT_FALSE(settings->GetUseReport());
    EXPECT_FALSE(settings->IsDebug());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SettingsFile, UnusualValuesLoadAndSaveAsTheyShould)
{
    const auto settings
        = load("[Algemeen]\nScoop=\nInterval=0x1388\nContinu=yes\nAutoStart=1\n"
               "[Spooler1]\nDirectory=\nPrinter=hp laserjet\nRAW=1\nRTF=1\nActief=yes\n"
               "Tekengrootte=10,5\n"
               "[Spooler2]\nPrinter=Epson\nRAW=1\nRTF=1\nPDF=1\nActief=yes\nTekengrootte=9.5\n"
               "[Spooler3]\nRAW=0\nRTF=0\nPDF=0\nActief=1\n");
    EXPECT_EQ(settings->FScoop(), "");
    EXPECT_EQ(settings->GetScoop(), "SP*.*");
    EXPECT_EQ(settings->FInterval(), 5000);
    EXPECT_FALSE(settings->GetPolling());
    EXPECT_TRUE(settings->GetAutoStart());

    const SpoolerSlot& one = *settings->slot(1);
    EXPECT_EQ(one.folder(), "");
    EXPECT_EQ(one.printer(), "HP LaserJet");
    EXPECT_EQ(one.outputMode(), OutputMode::Rtf);
    EXPECT_TRUE(one.active());
    EXPECT_EQ(one.fontSize(), 11.0); // not the user's decimal separator
    const SpoolerSlot& two = *settings->slot(2);
    EXPECT_EQ(two.printer(), ""); // not installed
    EXPECT_EQ(two.outputMode(), OutputMode::Pdf);
    EXPECT_FALSE(two.active());
    EXPECT_EQ(two.fontSize(), 9.5);
    EXPECT_EQ(settings->slot(3)->outputMode(), OutputMode::None);
    EXPECT_TRUE(settings->slot(3)->active());
    EXPECT_EQ(stops, 0);

    settings->SaveSettings();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(settings->readValue("Algemeen", "Scoop", "?"), "SP*.*");
    EXPECT_EQ(settings->readValue("Algemeen", "Interval", "?"), "5000");
    EXPECT_EQ(settings->readValue("Spooler1", "Printer", "?"), "HP LaserJet");
    EXPECT_EQ(settings->readValue("Spooler1", "Tekengrootte", "?"), "11");
    EXPECT_EQ(settings->readValue("Spooler2", "Tekengrootte", "?"), "9.5");
    for (const char* key : { "RAW", "RTF", "PDF" })
        EXPECT_EQ(settings->readValue("Spooler3", key, "?"), "0") << key;
}

TEST_F(SettingsFile, IntervalThatIsNoIntegerLoadsTheDefault)
{
    EXPECT_EQ(load("[Algemeen]\nInterval=abc\n")->FInterval(), 5000);
    EXPECT_EQ(load("[Algemeen]\nInterval=$7D0\n")->FInterval(), 2000);
    EXPECT_EQ(load("[Algemeen]\nInterval = 750\n")->FInterval(), 750);
}

TEST_F(SettingsFile, LoadingWritesNothing)
{
    const QByteArray bytes = windowsSection(1, "hp laserjet", "12") + "[Algemeen]\r\nInterval=0x1388\r\n";
    dir.write("Quillmar.ini", bytes);
    const QDateTime past = QDateTime::currentDateTime().addDays(-30);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    int lockWhenLoaded = -1;
    int slotChanges = 0;
    Settings settings(path);
    settings.setStopHook([this] { ++stops; });
    QObject::connect(&settings, &Settings::loaded, [&] { lockWhenLoaded = settings.FIniLock(); });
    QObject::connect(settings.slot(1), &SpoolerSlot::changed, [&] { ++slotChanges; });

    settings.LoadSettings();

    EXPECT_GT(slotChanges, 0); // the loaded values did fire their change events
    EXPECT_EQ(lockWhenLoaded, 1);
    EXPECT_EQ(settings.FIniLock(), 0);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(file(), bytes.toStdString());
    EXPECT_EQ(QFileInfo(path).lastModified(), past);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "Quillmar.ini" });
}

TEST_F(SettingsFile, SaveOfAWindowsFileChangesOnlyTheValuesThatDiffer)
{
    const QByteArray before = "; Quillmar\r\n[ALGEMEEN]\r\nScoop=SP*.*\r\nContinu=0\r\nAutoStart=0\r\n"
                              "interval = 0x1388\r\nUseReport=0\r\nDebug=0\r\nOpmerking=kantoor\r\n\r\n"
        + windowsSection(1, "hp laserjet", "11") + windowsSection(2, "Kyocera", "10.5")
        + windowsSection(3, "", "11") + windowsSection(4, "", "11") + windowsSection(5, "", "11")
        + "[HP]\r\nEscapecodes='\"E\",\"\"'\r\n";
    const auto settings = load(before);

    settings->slot(2)->setActive(true);

    QByteArray expected = before;
    expected.replace("interval = 0x1388", "interval = 5000");
    expected.replace("Printer=hp laserjet", "Printer=HP LaserJet");
    expected.replace("SPOOL2\r\nDirectoryPDF=C:\\Temp\r\nPrinter=Kyocera\r\nActief=0",
        "SPOOL2\r\nDirectoryPDF=C:\\Temp\r\nPrinter=Kyocera\r\nActief=1");
    EXPECT_EQ(file(), expected.toStdString());
    EXPECT_EQ(stops, 1);
}

TEST_F(SettingsFile, AnEditStopsTheManagerFirstAndWritesOnce)
{
    const auto settings = load("[Spooler2]\nActief=0\n");
    QList<std::string> fileAtStop;
    settings->setStopHook([&] { fileAtStop.append(settings->readValue("Spooler2", "Actief", "?")); });

    settings->slot(2)->setActive(true);
    EXPECT_EQ(fileAtStop, QList<std::string> { "0" });
    EXPECT_EQ(settings->readValue("Spooler2", "Actief", "?"), "1");

    settings->SetPolling(true);
    EXPECT_EQ(fileAtStop.size(), 2);
    EXPECT_EQ(settings->readValue("Algemeen", "Continu", "?"), "1");

    // Under the settings lock an edit neither stops nor writes.
    settings->SetIniLock(1);
    settings->slot(2)->setFolder("/spool");
    settings->SetIniLock(0);
    EXPECT_EQ(fileAtStop.size(), 2);
    EXPECT_EQ(settings->readValue("Spooler2", "Directory", "?"), "/");
}

TEST_F(SettingsFile, DebugIsReadAfreshEachTime)
{
    const auto settings = load("[Algemeen]\nDebug=1\n");
    EXPECT_TRUE(settings->IsDebug());
    dir.write("Quillmar.ini", "[algemeen]\ndebug = 0\n");
    EXPECT_FALSE(settings->IsDebug());
    dir.write("Quillmar.ini", "[Algemeen]\nDebug=0x1\n");
    EXPECT_TRUE(settings->IsDebug());
    EXPECT_EQ(settings->FIniLock(), 0);
}

TEST_F(SettingsFile, SingleValuesAreReadAndWrittenInPlace)
{
    Settings settings(path);
    EXPECT_EQ(settings.readValue("HP", "Escapecodes", "none"), "none");
    settings.writeValue("HP", "Escapecodes", "'\"E\",\"\"'");
    EXPECT_EQ(settings.readValue("hp", "ESCAPECODES", "none"), "\"E\",\"\"");
    EXPECT_EQ(file(), "[HP]\nEscapecodes='\"E\",\"\"'\n");
}

// The file is single-byte text as Windows writes it: a save keeps every byte of values
// beyond ASCII. A character that windows-1252 cannot hold turns the file into UTF-8 whole.
TEST_F(SettingsFile, BytesBeyondAsciiSurviveASave)
{
    const QByteArray paper = "Papier=Enveloppe C5 (caf\xE9)\r\n";
    const QByteArray font = "Font=\x80uro \x81\r\n";
    const auto settings = load("[Spooler1]\r\n" + paper + font);
    EXPECT_EQ(settings->slot(1)->paper(), QString::fromUtf8("Enveloppe C5 (café)"));
    EXPECT_EQ(settings->slot(1)->fontName(), QString::fromUtf8("€uro \u0081"));
    settings->slot(1)->setActive(false);
    EXPECT_NE(file().find(paper.toStdString()), std::string::npos) << file();
    EXPECT_NE(file().find(font.toStdString()), std::string::npos) << file();

    settings->slot(2)->setFolder(QString::fromUtf8("/srv/łódź"));
    EXPECT_NE(file().find("Papier=Enveloppe C5 (café)\r\n"), std::string::npos) << file();
    const auto again = load();
    EXPECT_EQ(again->slot(2)->folder(), QString::fromUtf8("/srv/łódź"));
    EXPECT_EQ(again->slot(1)->fontName(), QString::fromUtf8("€uro \u0081"));
}

// The file system refuses the new file after its first bytes (as a full disk would), also
// for root: the old file stays whole and the edit reports the path.
TEST_F(SettingsFile, RefusedWriteKeepsTheOldFileAndNamesIt)
{
    const QByteArray before = "[Algemeen]\nScoop=*.PRN\n";
    const auto settings = load(before);
    QString reported;
    QObject::connect(
        settings.get(), &Settings::saveFailed, [&](const QString& message) { reported = message; });

    {
        const FileSizeLimit diskFull(16);
        settings->slot(1)->setActive(false);
    }

    EXPECT_EQ(reported.toStdString(), ("Unable to write to " + path).toStdString());
    EXPECT_EQ(file(), before.toStdString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "Quillmar.ini" });

    // A folder that cannot exist: its parent is a file.
    const QString blocked = dir.write("plain", "x") + "/Quillmar.ini";
    Settings elsewhere(blocked);
    EXPECT_THROW(
        try { elsewhere.SaveSettings(); } catch (const SettingsWriteError& e) {
            EXPECT_STREQ(e.what(), ("Unable to write to " + blocked).toLocal8Bit().constData());
            throw;
        },
        SettingsWriteError);
}

// Numbers follow the user's decimal separator: run under a Dutch locale in a child process,
// since the system locale is fixed once a process has read it.
TEST(SettingsLocale, NumbersUseTheUsersDecimalSeparator)
{
    if (qEnvironmentVariableIsEmpty("QUILLMAR_DUTCH_CHILD")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "nl_NL.UTF-8");
        env.insert("QUILLMAR_DUTCH_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            { "--gtest_filter=SettingsLocale.NumbersUseTheUsersDecimalSeparator" });
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }
    ASSERT_EQ(QLocale::system().decimalPoint(), ",");
    TempDir dir;
    dir.write("Quillmar.ini", "[Spooler1]\nTekengrootte=10,5\n[Spooler2]\nTekengrootte=10.5\n");
    Settings settings(dir.file("Quillmar.ini"));
    settings.LoadSettings();
    EXPECT_EQ(settings.slot(1)->fontSize(), 10.5);
    EXPECT_EQ(settings.slot(2)->fontSize(), 11.0);
    settings.slot(3)->setFontSize(8.25);
    EXPECT_EQ(settings.readValue("Spooler1", "Tekengrootte", "?"), "10,5");
    EXPECT_EQ(settings.readValue("Spooler2", "Tekengrootte", "?"), "11");
    EXPECT_EQ(settings.readValue("Spooler3", "Tekengrootte", "?"), "8,25");
}

// The option --settings that names another file is read by the command line.
TEST(SettingsPath, TheDefaultFileLiesBesideTheProgram)
{
    EXPECT_EQ(Settings::defaultIniPath(), QCoreApplication::applicationDirPath() + "/Quillmar.ini");
}

// Another program (an editor that writes a new file and renames it, say) changed the file
// since it was loaded: a save of an edit here keeps that change, and changes only what
// changed here.
TEST_F(SettingsFile, AnEditOfAnotherProgramSinceTheLoadIsKept)
{
    const auto settings = load("[Spooler2]\nPrinter=HP LaserJet\n[Algemeen]\nContinu=0\n");
    TempDir elsewhere;
    const QString edited = elsewhere.write(
        "new.ini", "[Spooler2]\nPrinter=Kyocera\n[Algemeen]\nContinu=0\n[Eigen]\nSleutel=1\n");
    ASSERT_EQ(::rename(QFile::encodeName(edited).constData(), QFile::encodeName(path).constData()), 0);

    settings->SetPolling(true);
    EXPECT_EQ(settings->readValue("Spooler2", "Printer", "?"), "Kyocera");
    EXPECT_EQ(settings->readValue("Algemeen", "Continu", "?"), "1");
    EXPECT_EQ(settings->readValue("Eigen", "Sleutel", "?"), "1");
    // A value changed here as well wins over the file's.
    settings->slot(2)->setPrinter("");
    EXPECT_EQ(settings->readValue("Spooler2", "Printer", "?"), "");
}

// A settings file that is a link to a file elsewhere stays a link: saves go to the file it
// leads to, written beside that file.
TEST_F(SettingsFile, ALinkedSettingsFileIsWrittenThroughItsTarget)
{
    QDir(dir.path()).mkdir("real");
    const QString target = dir.write("real/Quillmar.ini", "; mijn instellingen\n[Algemeen]\nContinu=0\n");
    ASSERT_TRUE(QFile::link(target, path));
    const auto settings = load();
    EXPECT_EQ(settings->iniPath(), target);
    EXPECT_EQ(settings->fileProblem(), QString());

    settings->SetPolling(true);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_TRUE(dir.read("real/Quillmar.ini").startsWith("; mijn instellingen\n[Algemeen]\nContinu=1\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "Quillmar.ini" });
}

// A link to a link is followed to the file at the end; a loop of links is refused with the
// reason instead of being followed for ever.
TEST_F(SettingsFile, LinksAreFollowedToTheirEndButALoopIsRefused)
{
    const QString target = dir.write("real.ini", "[Algemeen]\nContinu=1\n");
    ASSERT_TRUE(QFile::link(target, dir.file("middle.ini")));
    ASSERT_TRUE(QFile::link(dir.file("middle.ini"), path));
    EXPECT_EQ(Settings(path).iniPath(), target);
    EXPECT_EQ(Settings(path).fileProblem(), QString());

    ASSERT_TRUE(QFile::link(dir.file("b.ini"), dir.file("a.ini")));
    ASSERT_TRUE(QFile::link(dir.file("a.ini"), dir.file("b.ini")));
    const Settings looped(dir.file("a.ini"));
    EXPECT_TRUE(looped.fileProblem().contains("kringloop van koppelingen"))
        << looped.fileProblem().toStdString();
    EXPECT_EQ(looped.iniPath(), dir.file("a.ini"));
}

// A FIFO, a folder or a device at the settings file's name neither hangs a read nor is
// taken for settings: the start is refused with the reason.
TEST_F(SettingsFile, AnythingButARegularFileIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo.ini")).constData(), 0600), 0);
    QDir(dir.path()).mkdir("folder.ini");
    for (const QString& name :
        { dir.file("fifo.ini"), dir.file("folder.ini"), QStringLiteral("/dev/zero") }) {
        SCOPED_TRACE(name.toStdString());
        Settings settings(name);
        EXPECT_EQ(settings.readValue("Algemeen", "Printserver", "-"), "-");
        EXPECT_TRUE(settings.fileProblem().contains("geen gewoon bestand"))
            << settings.fileProblem().toStdString();
        settings.LoadSettings();
        EXPECT_EQ(settings.GetScoop(), "SP*.*");
    }
    EXPECT_EQ(Settings(path).fileProblem(), QString());
    dir.write("Quillmar.ini", "");
    EXPECT_EQ(Settings(path).fileProblem(), QString());
}

// A link that someone else planted, leading into a folder he may not write, is not followed:
// root would otherwise replace a file there with settings.
TEST_F(SettingsFile, ALinkPlantedByAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    QDir(dir.path()).mkdir("closed");
    const QString target = dir.write("closed/profile", "root's");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("closed")).constData(), 0755), 0);
    QProcess link;
    link.start(
        "setpriv", { "--reuid=nobody", "--regid=nogroup", "--clear-groups", "ln", "-s", target, path });
    ASSERT_TRUE(link.waitForFinished() && link.exitCode() == 0);

    Settings settings(path);
    EXPECT_TRUE(settings.fileProblem().contains("koppeling")) << settings.fileProblem().toStdString();
    EXPECT_EQ(dir.read("closed/profile"), "root's");
}
