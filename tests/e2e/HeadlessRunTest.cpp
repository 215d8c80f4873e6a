#include "support/EventLoopWait.h"
#include "support/JobValues.h"
#include "support/PdfText.h"
#include "support/PrintServer.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString quillmarProgram()
{
    const QString given = qEnvironmentVariable("QUILLMAR_PROGRAM");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../src/quillmar")
                           : given;
}

// A headless quillmar on a settings file of its own, with slot 1 on a spool folder.
class Headless : public PrintServerTest
{
protected:
    void SetUp() override
    {
        PrintServerTest::SetUp();
        if (!QFileInfo(quillmarProgram()).isExecutable())
            GTEST_SKIP() << "the program is not built: " << qPrintable(quillmarProgram());
        QDir(dir.path()).mkdir(QStringLiteral("spool"));
    }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    QString spoolFolder() const { return dir.file(QStringLiteral("spool")); }

    void start(const QString& printer, const QString& folder, const QString& general = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
        const QStringList& runAs = {}, const QStringList& moreArguments = {})
    {
        log.clear();
        process.setProcessEnvironment(environment);
        dir.write(QStringLiteral("Quillmar.ini"),
            QStringLiteral("[Spooler1]\r\nDirectory=%1\r\nPrinter=%2\r\nActief=1\r\nRAW=1\r\n"
                           "[Algemeen]\r\n%3")
                .arg(folder, printer, general)
                .toLocal8Bit());
        QStringList arguments = QStringList { QStringLiteral("--headless"), QStringLiteral("--settings"),
            dir.file(QStringLiteral("Quillmar.ini")) }
            + moreArguments;
        if (runAs.isEmpty()) {
            process.start(quillmarProgram(), arguments);
        } else {
            // Through a program that changes the user first.
            process.start(runAs.first(), runAs.mid(1) + QStringList { quillmarProgram() } + arguments);
        }
        ASSERT_TRUE(process.waitForStarted());
    }

    // Reads the log as it comes until it holds the text.
    bool logShows(const QByteArray& text, int timeoutMs = 15000)
    {
        return waitUntil(
            [&] {
                log += process.readAllStandardError();
                return log.contains(text);
            },
            timeoutMs);
    }

    TempDir dir;
    QProcess process;
    QByteArray log;
};

} // namespace

TEST_F(Headless, AFileInTheFolderReachesThePrinterAndLeavesTheFolder)
{
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder());
    ASSERT_TRUE(logShows("gestart")) << log.constData();

    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data += "Regel " + QByteArray::number(i) + "\r\n\r";
    // The printer gets every block of 2048 bytes with its own CR LF CR turned into CR LF.
    QByteArray expected;
    for (qsizetype at = 0; at < data.size(); at += 2048)
        expected += data.mid(at, 2048).replace("\r\n\r", "\r\n");
    {
        // Written in two goes: the first cycle finds the file still open, and a later cycle
        // of the timer prints it once it is closed.
        QFile file(spoolFolder() + QStringLiteral("/SP0001.TXT"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data.left(1000));
        file.flush();
        ASSERT_TRUE(logShows("Spooler 1: SP0001.TXT: wordt toegevoegd")) << log.constData();
        file.write(data.mid(1000));
    }
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, expected);
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(spoolFolder() + QStringLiteral("/SP0001.TXT")); }));
    EXPECT_TRUE(logShows("Spooler 1: SP0001.TXT: afgedrukt")) << log.constData();

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(Headless, ARefusedJobDeletesNothing)
{
    start(QString::fromLatin1(PrintServer::RefusingPrinter), spoolFolder());
    ASSERT_TRUE(logShows("gestart")) << log.constData();
    const QString path = spoolFolder() + QStringLiteral("/SP0001.TXT");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not for this queue");
    }
    // The failure's own text with the reason in words, the row, and the history's line.
    EXPECT_TRUE(logShows("Spooler 1: SP0001.TXT: Fout: 1286: printer weigert opdrachten (quillmar-reject)"))
        << log.constData();
    EXPECT_TRUE(
        logShows("Spooler 1: SP0001.TXT: fout bij afdrukken: printer weigert opdrachten (quillmar-reject)"))
        << log.constData();
    EXPECT_TRUE(logShows("geschiedenis: {")) << log.constData();
    EXPECT_TRUE(logShows("\"melding\":\"printer weigert opdrachten (quillmar-reject)\"")) << log.constData();
    // The log names the result in the window's words; the history file keeps its fixed key.
    EXPECT_TRUE(logShows("\"resultaat\":\"fout bij afdrukken\"")) << log.constData();
    const QByteArray history = dir.read(QStringLiteral("Quillmar-geschiedenis.jsonl"));
    EXPECT_TRUE(history.contains("quillmar-reject"));
    EXPECT_TRUE(history.contains("\"resultaat\":\"failed\"")) << history.constData();
    EXPECT_TRUE(QFile::exists(path));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(Headless, ARefusedStartEndsWithItsMessage)
{
    start(QString::fromLatin1(PrintServer::RawPrinter), dir.file(QStringLiteral("missing")));
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_NE(process.exitCode(), 0);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.contains("Geef geldige Mappen en/of Printer op! Spooler 1: de map bestaat niet"))
        << err.constData();
}

// Neither restarts for ever under a service manager: each names what is wrong and ends
// with its own code (1: no start, 2: wrong command line). Nor does the tray program abort
// where there is no display.
TEST_F(Headless, AMissingSettingsFileOrAMistypedOptionEndsAtOnceAndSaysWhy)
{
    const QString missing = dir.file(QStringLiteral("etc/Quillmar.ini"));
    const struct
    {
        QStringList arguments;
        int code;
        QString says;
    } cases[] = {
        { { "--headless", "--settings", missing }, 1, "het instellingenbestand " + missing + " ontbreekt" },
        { { "--headless", "--setings", missing }, 2, "onbekende optie \"--setings\"" },
        { { "--bogus" }, 2, "onbekende optie \"--bogus\"" },
        // The tray program without a display (or a build without one) points at --headless.
        { { "--settings", missing }, 2, "--headless" },
    };
    for (const auto& c : cases) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* display : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(display));
        program.setProcessEnvironment(environment);
        program.start(quillmarProgram(), c.arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.code) << qPrintable(c.arguments.join(u' '));
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(err.contains(c.says)) << qPrintable(err);
    }
    EXPECT_FALSE(QFile::exists(missing));
}

// A service user proves a writer done by a lease on another user's file only with
// CAP_LEASE; the log says at the start which proofs the manager has, and warns where it
// must fall back on the settle delay. A file already open for writing at the start, whose
// writer then pauses longer than the settle delay, waits for its writer only with the lease.
TEST_F(Headless, TheLogNamesTheReadinessProofsAndCapLeaseWaitsForAPausingWriter)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the program as another user";
    for (const QString& folder : { dir.path(), spoolFolder() })
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    const QStringList asServiceUser { QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
        QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups") };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLMAR_SETTLE_MS"), QStringLiteral("1000"));

    // Without the capability: a warning, and the settle delay named.
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder(), {}, environment, asServiceUser);
    ASSERT_TRUE(logShows("Spooler 1: waarschuwing:")) << log.constData();
    EXPECT_TRUE(log.contains("lease (alleen eigen bestanden)")) << log.constData();
    EXPECT_TRUE(log.contains("inotify-sluitmeldingen")) << log.constData();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));

    const QString path = spoolFolder() + QStringLiteral("/SP0001.TXT");
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    writer.write("begin\r\n");
    writer.flush();
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder(), {}, environment,
        asServiceUser
            + QStringList { QStringLiteral("--inh-caps=+lease"), QStringLiteral("--ambient-caps=+lease") });
    ASSERT_TRUE(logShows("klaar-bewijs")) << log.constData();
    EXPECT_TRUE(log.contains("lease (elk bestand)")) << log.constData();
    EXPECT_FALSE(logShows("waarschuwing", 1000)) << log.constData(); // it would follow at once
    runEventLoopFor(3000);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
    writer.write("end\r\n");
    writer.close();
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, "begin\r\nend\r\n");
}

// Whatever path leads to the settings file (the same one, a hard link in another folder, a
// folder mounted a second time, another network namespace), a second manager finds the lock
// held and names the manager that holds it.
TEST_F(Headless, ASecondManagerOnTheSameSettingsRefusesToStart)
{
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder());
    ASSERT_TRUE(logShows("gestart")) << log.constData();
    const QString settings = dir.file(QStringLiteral("Quillmar.ini"));
    TempDir other;
    const QString hardLink = other.file(QStringLiteral("Link.ini"));
    ASSERT_EQ(::link(QFile::encodeName(settings).constData(), QFile::encodeName(hardLink).constData()), 0);
    struct Way
    {
        const char* name;
        QStringList runAs;
        QString settings;
        bool root = false;
    };
    TempDir mounted;
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(QProcess::execute(
                      QStringLiteral("mount"), { QStringLiteral("--bind"), dir.path(), mounted.path() }),
            0);
    }
    auto unmount = qScopeGuard([&] {
        if (root)
            QProcess::execute(QStringLiteral("umount"), { mounted.path() });
    });
    const std::vector<Way> ways {
        { "the same path", {}, settings },
        { "a hard link", {}, hardLink },
        { "a bind mount", {}, mounted.file(QStringLiteral("Quillmar.ini")), true },
        { "another network namespace", { QStringLiteral("unshare"), QStringLiteral("-n") }, settings, true },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (way.root && !root)
            continue;
        QProcess second;
        const QStringList arguments { QStringLiteral("--headless"), QStringLiteral("--settings"),
            way.settings };
        if (way.runAs.isEmpty())
            second.start(quillmarProgram(), arguments);
        else
            second.start(way.runAs.first(), way.runAs.mid(1) + QStringList { quillmarProgram() } + arguments);
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitCode(), 2);
        const QByteArray err = second.readAllStandardError();
        EXPECT_TRUE(err.contains("Er draait al een printmanager met de instellingen")) << err.constData();
        EXPECT_TRUE(err.contains("proces " + QByteArray::number(process.processId()) + " van gebruiker "))
            << err.constData();
    }
    EXPECT_EQ(process.state(), QProcess::Running);
}

// A save replaces the settings file by a new one (here the escape-code table, which the
// manager writes in when a formatted job begins): the lock moves on to the new file, so a
// second manager through a hard link made afterwards is refused as well.
TEST_F(Headless, TheLockFollowsTheFileThatASaveWrites)
{
    QDir(dir.path()).mkdir(QStringLiteral("spool2"));
    QDir(dir.path()).mkdir(QStringLiteral("pdf"));
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder(),
        QStringLiteral(
            "[Spooler2]\r\nDirectory=%1\r\nDirectoryPDF=%2\r\nPrinter=%3\r\nActief=1\r\nRAW=0\r\nPDF=1\r\n")
            .arg(dir.file(QStringLiteral("spool2")), dir.file(QStringLiteral("pdf")),
                QString::fromLatin1(PrintServer::RawPrinter)));
    ASSERT_TRUE(logShows("gestart")) << log.constData();
    const QString settings = dir.file(QStringLiteral("Quillmar.ini"));
    const auto inode = [&] {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(settings).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    dir.write(QStringLiteral("spool2/SP0001.TXT"), "tekst\r\n");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.file(QStringLiteral("pdf/SP0001.PDF"))); }, 30000))
        << log.constData();
    ASSERT_NE(inode(), before) << "the table was not written";

    TempDir other;
    const QString hardLink = other.file(QStringLiteral("Link.ini"));
    ASSERT_EQ(::link(QFile::encodeName(settings).constData(), QFile::encodeName(hardLink).constData()), 0);
    QProcess second;
    second.start(quillmarProgram(), { QStringLiteral("--headless"), QStringLiteral("--settings"), hardLink });
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 2) << second.readAllStandardError().constData();
    EXPECT_EQ(process.state(), QProcess::Running);
}

// Another local user who may read the settings and their folder, but not write them, takes
// every lock he can (a read lock and a whole-file lock on the settings, the socket name that
// managers once listened under): the manager starts all the same.
TEST_F(Headless, AUserWhoMayOnlyReadTheSettingsCannotBlockTheManager)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString settings = dir.write(QStringLiteral("Quillmar.ini"), "[Algemeen]\n");
    QProcess blocker;
    blocker.start(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
            QStringLiteral("import fcntl, hashlib, os, socket, struct, sys, time\n"
                           "p = sys.argv[1]\n"
                           "fd = os.open(p, os.O_RDONLY)\n"
                           "fcntl.fcntl(fd, 37, struct.pack('hhqqi', fcntl.F_RDLCK, 0, 0, 0, 0))\n"
                           "fcntl.flock(os.open(p, os.O_RDONLY), fcntl.LOCK_EX)\n"
                           "s = socket.socket(socket.AF_UNIX)\n"
                           "s.bind('\\0quillmar-settings-' + hashlib.sha256(p.encode()).hexdigest()[:32])\n"
                           "s.listen()\n"
                           "print('ready', flush=True)\n"
                           "time.sleep(60)\n"),
            settings });
    auto stop = qScopeGuard([&] {
        blocker.kill();
        blocker.waitForFinished();
    });
    ASSERT_TRUE(blocker.waitForReadyRead(10000)) << blocker.readAllStandardError().constData();
    ASSERT_TRUE(blocker.readAllStandardOutput().contains("ready"));

    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder());
    EXPECT_TRUE(logShows("gestart")) << log.constData();
}

// A FIFO, a folder or a device at the settings file's name ends the start at once with the
// reason, instead of hanging in the first read.
TEST_F(Headless, ASettingsFileThatIsNoFileIsRefusedAtOnce)
{
    const QString fifo = dir.file(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(dir.path()).mkdir(QStringLiteral("folder.ini"));
    for (const QString& settings :
        { fifo, dir.file(QStringLiteral("folder.ini")), QStringLiteral("/dev/zero") }) {
        SCOPED_TRACE(settings.toStdString());
        QProcess refused;
        refused.start(
            quillmarProgram(), { QStringLiteral("--headless"), QStringLiteral("--settings"), settings });
        ASSERT_TRUE(refused.waitForFinished(10000));
        EXPECT_EQ(refused.exitCode(), 1);
        const QByteArray err = refused.readAllStandardError();
        EXPECT_TRUE(err.contains("is geen gewoon bestand")) << err.constData();
    }
}

// Ended between the server's acceptance of a job and the deletion of its file, the next
// start deletes the file instead of printing it again; a printed file that cannot be
// deleted is not printed again by the next start either.
TEST_F(Headless, ARestartNeverPrintsAFileTwice)
{
    const QString path = spoolFolder() + QStringLiteral("/SP0001.TXT");
    const QString stuck = spoolFolder() + QStringLiteral("/SP0002.TXT");
    QProcessEnvironment crash = QProcessEnvironment::systemEnvironment();
    crash.insert(QStringLiteral("QUILLMAR_TEST_EXIT_AFTER_ACCEPT"), QStringLiteral("1"));
    dir.write(QStringLiteral("spool/SP0001.TXT"), "only once");
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder(), {}, crash);
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitCode(), 3);
    EXPECT_TRUE(QFile::exists(path));

    dir.write(QStringLiteral("spool/SP0002.TXT"), "cannot go");
    const bool immutable = QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), stuck }) == 0;
    auto unlock = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), stuck });
    });
    for (int run = 0; run < 2; ++run) {
        start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder());
        if (run == 0) {
            ASSERT_TRUE(logShows("Spooler 1: SP0001.TXT: afgedrukt")) << log.constData();
        }
        if (immutable) {
            ASSERT_TRUE(logShows("Spooler 1: SP0002.TXT: afgedrukt, niet verwijderd")) << log.constData();
        }
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(10000));
        if (!immutable)
            break;
    }
    EXPECT_FALSE(QFile::exists(path));
    server.waitUntilIdle(mark);
    const auto jobs = server.jobsSince(mark, PrintServer::RawPrinter);
    ASSERT_EQ(jobs.size(), immutable ? 2u : 1u);
    EXPECT_EQ(jobs[0].data, "only once");
    if (!immutable)
        GTEST_SKIP() << "chattr +i is not available here";
}

// Killed (SIGKILL) at any step of a job, from the moment the server made it to the moment
// its file is gone, the next start prints the file exactly once and leaves no job of it
// held on the server: it asks the server what became of the job the journal names.
TEST_F(Headless, AKillAtAnyStepOfAJobNeitherPrintsItTwiceNorLeavesItsJobHeld)
{
    const QString path = spoolFolder() + QStringLiteral("/SP0001.TXT");
    for (const char* step : { "created", "sent", "closed", "accepted", "removed" }) {
        SCOPED_TRACE(step);
        const PrintServer::Mark before = server.mark();
        const QByteArray data = QByteArray("printed once, killed when ") + step;
        dir.write(QStringLiteral("spool/SP0001.TXT"), data);
        QProcessEnvironment crash = QProcessEnvironment::systemEnvironment();
        crash.insert(QStringLiteral("QUILLMAR_TEST_KILL_AT"), QString::fromLatin1(step));
        start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder(), {}, crash);
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

        start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder());
        EXPECT_TRUE(waitUntil([&] { return !QFile::exists(path); }, 15000));
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(10000));
        log += process.readAllStandardError();

        server.waitUntilIdle(before);
        const auto jobs = server.jobsSince(before, PrintServer::RawPrinter);
        ASSERT_EQ(jobs.size(), 1u) << log.constData();
        EXPECT_EQ(jobs[0].data, data);
    }
}

// A burst of files while a second manager is started on the same settings: every file is
// one job, and the folder ends empty.
TEST_F(Headless, EndingWhileAJobPrintsWithdrawsTheJobAndKeepsTheFile)
{
    // Large enough to be still on its way when the signal comes (sparse: it costs no disk).
    const QString path = spoolFolder() + QStringLiteral("/SP0001.TXT");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    start(QString::fromLatin1(PrintServer::HeldPrinter), spoolFolder());
    ASSERT_TRUE(logShows("Spooler 1: SP0001.TXT: bezig met afdrukken")) << log.constData();

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    log += process.readAllStandardError();
    EXPECT_TRUE(log.contains("Spooler 1: SP0001.TXT: afgebroken")) << log.constData();
    EXPECT_EQ(QFileInfo(path).size(), qint64(1) << 30);
    server.waitUntilIdle(mark);
    const auto states = server.jobStatesSince(mark, PrintServer::HeldPrinter);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].second, 7); // cancelled
}

TEST_F(Headless, ABurstOfAThousandFilesGivesAThousandJobsBesideASecondStart)
{
    constexpr int Files = 1000;
    // A stopped queue: the jobs are counted as the server accepted them, without waiting
    // for a thousand to print.
    if (QProcess::execute(
            QStringLiteral("lpstat"), { QStringLiteral("-p"), QString::fromLatin1(PrintServer::HeldPrinter) })
        != 0)
        GTEST_SKIP() << "the print server has no holding printer";
    // Purged afterwards, so that the server's job list stays short for the tests after
    // this one.
    auto purge = qScopeGuard([] {
        QProcess::execute(QStringLiteral("cancel"),
            { QStringLiteral("-x"), QStringLiteral("-a"), QString::fromLatin1(PrintServer::HeldPrinter) });
    });
    start(QString::fromLatin1(PrintServer::HeldPrinter), spoolFolder());
    ASSERT_TRUE(logShows("gestart")) << log.constData();
    QProcess second;
    for (int i = 0; i < Files; ++i) {
        dir.write(QStringLiteral("spool/SP%1.TXT").arg(i, 4, 10, QLatin1Char('0')),
            "job " + QByteArray::number(i) + "\r\n");
        if (i == Files / 2) {
            second.start(quillmarProgram(),
                { QStringLiteral("--headless"), QStringLiteral("--settings"),
                    dir.file(QStringLiteral("Quillmar.ini")) });
        }
    }
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 2);

    EXPECT_TRUE(waitUntil([&] { return QDir(spoolFolder()).isEmpty(); }, 120000)) << log.constData();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    // The waiting jobs as lpstat lists them ("quillmar-held-<id> user size date"); the
    // library's job list stops at 500.
    QProcess lpstat;
    lpstat.start(
        QStringLiteral("lpstat"), { QStringLiteral("-o"), QString::fromLatin1(PrintServer::HeldPrinter) });
    ASSERT_TRUE(lpstat.waitForFinished(30000));
    int waiting = 0;
    for (const QByteArray& line : lpstat.readAllStandardOutput().split('\n')) {
        const QByteArray id
            = line.split(' ').first().mid(qsizetype(std::strlen(PrintServer::HeldPrinter)) + 1);
        if (id.toInt() > mark.lastJobId)
            ++waiting;
    }
    EXPECT_EQ(waiting, Files);
}

// Quillmar running as another user than the spool file's writer can neither take a lease
// on the file nor see the writer's open descriptors; the file is printed only once its
// writer closed it, and it is read although only readable.
TEST_F(Headless, AnotherUsersFileIsPrintedOnlyOnceItsWriterIsDone)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the program as another user";
    for (const QString& folder : { dir.path(), spoolFolder() })
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    const QString path = spoolFolder() + QStringLiteral("/SP0001.TXT");
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    writer.write("begin\r\n");
    writer.flush();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLMAR_SETTLE_MS"), QStringLiteral("1000"));
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder(), {}, environment,
        { QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups") });
    ASSERT_TRUE(logShows("Spooler 1: SP0001.TXT: wordt toegevoegd")) << log.constData();
    // A writer that keeps writing, more often than the settle delay, and then pauses for
    // longer than it with the file still open.
    for (int line = 0; line < 20; ++line) {
        writer.write("line\r\n");
        writer.flush();
        runEventLoopFor(100);
    }
    runEventLoopFor(2500);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
    writer.write("end\r\n");
    writer.close();

    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].data.startsWith("begin\r\nline\r\n"));
    EXPECT_TRUE(jobs[0].data.endsWith("line\r\nend\r\n"));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(path); })) << log.constData();
}

// The example invoice job, with report definitions on, prints through the example layout
// that lies beside the program.
TEST_F(Headless, TheExampleInvoiceJobPrintsThroughItsLayout)
{
    const QString layout = QFileInfo(quillmarProgram()).dir().filePath(QStringLiteral("factuur.qrl"));
    if (!QFile::exists(layout))
        GTEST_SKIP() << "the example layout is not beside the program";
    start(QString::fromLatin1(PrintServer::PaperPrinter), spoolFolder(), QStringLiteral("UseReport=1\r\n"));
    ASSERT_TRUE(logShows("gestart")) << log.constData();

    const QByteArray job = ExampleFile(QStringLiteral("SPFACT01.TXT"));
    ASSERT_FALSE(job.isEmpty());
    QFile file(spoolFolder() + QStringLiteral("/SPFACT01.TXT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(job);
    file.close();

    const auto jobs = server.waitForJobs(mark, PrintServer::PaperPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].attributes.at("document-format-supplied"), "application/pdf");
    const QString text = PdfPageTexts(jobs[0].data).join(u' ').simplified();
    for (const QString& value : JobValues(job))
        EXPECT_TRUE(text.contains(value.simplified())) << value.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !file.exists(); }));
}

// The print server is away when the manager starts: the slot keeps its printer, the manager
// starts and says why nothing prints, and prints once the server answers.
TEST_F(Headless, AStartWithoutThePrintServerWaitsForIt)
{
    const QString socket = dir.file(QStringLiteral("cups.sock"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socket);
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder(), {}, environment);
    ASSERT_TRUE(logShows("gestart")) << log.constData();
    EXPECT_TRUE(log.contains("de printserver is niet bereikbaar")) << log.constData();
    const QString path = spoolFolder() + QStringLiteral("/SP0001.TXT");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("printed once the server is back");
    }
    ASSERT_TRUE(logShows("Spooler 1: SP0001.TXT: bezig met afdrukken")) << log.constData();
    EXPECT_TRUE(QFile::exists(path));

    ASSERT_TRUE(QFile::link(qEnvironmentVariable("CUPS_SERVER"), socket));
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, "printed once the server is back");
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(path); }));
    // The settings file still names the printer.
    EXPECT_TRUE(dir.read(QStringLiteral("Quillmar.ini")).contains("Printer=quillmar-raw"));
}

// A file name cannot write control sequences into the log.
TEST_F(Headless, FileNamesReachTheLogEscaped)
{
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder());
    ASSERT_TRUE(logShows("gestart")) << log.constData();
    const QString name = QString::fromUtf8("SP\x1b[2J\rX\u202E.TXT");
    {
        QFile file(spoolFolder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("escaped");
    }
    ASSERT_TRUE(logShows("Spooler 1: SP\\x1b[2J\\x0dX\\u{202e}.TXT: afgedrukt")) << log.constData();
    EXPECT_FALSE(log.contains('\x1b'));
    EXPECT_FALSE(log.contains('\r'));
}

// A print server other than the system's, named on the command line or in the settings
// file, lists the printers and prints; the system's server (here: none) is not asked.
class HeadlessOnAnotherServer : public Headless, public testing::WithParamInterface<bool>
{
};

TEST_P(HeadlessOnAnotherServer, PrintsThere)
{
    const QString address = PrintServer::tcpAddress();
    if (address.isEmpty())
        GTEST_SKIP() << "the private print server's TCP port is not known";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), dir.file(QStringLiteral("no-server.sock")));
    const bool byOption = GetParam();
    start(QString::fromLatin1(PrintServer::RawPrinter), spoolFolder(),
        byOption ? QString() : QStringLiteral("Printserver=%1\r\n").arg(address), environment, {},
        byOption ? QStringList { QStringLiteral("--print-server"), address } : QStringList());
    ASSERT_TRUE(logShows("gestart")) << log.constData();

    QFile file(spoolFolder() + QStringLiteral("/SP0001.TXT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("printed far away\r\n");
    file.close();
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, "printed far away\r\n");
    EXPECT_TRUE(waitUntil([&] { return !file.exists(); }));
}

INSTANTIATE_TEST_SUITE_P(OptionOrSetting, HeadlessOnAnotherServer, testing::Bool(),
    [](const testing::TestParamInfo<bool>& given) { return given.param ? "Option" : "Setting"; });
