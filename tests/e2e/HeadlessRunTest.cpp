#include "support/EventLoopWait.h"
#include "support/JobValues.h"
#include "support/PdfText.h"
#include "support/PrintServer.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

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

    void start(const QString& printer, const QString& folder, const QString& general = {})
    {
        dir.write(QStringLiteral("Quillmar.ini"),
            QStringLiteral("[Spooler1]\r\nDirectory=%1\r\nPrinter=%2\r\nActief=1\r\nRAW=1\r\n"
                           "[Algemeen]\r\n%3")
                .arg(folder, printer, general)
                .toLocal8Bit());
        process.start(quillmarProgram(),
            { QStringLiteral("--headless"), QStringLiteral("--settings"),
                dir.file(QStringLiteral("Quillmar.ini")) });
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
    EXPECT_TRUE(dir.read(QStringLiteral("Quillmar-geschiedenis.jsonl")).contains("quillmar-reject"));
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
