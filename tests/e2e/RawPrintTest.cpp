#include "output/LineEndRepair.h"
#include "output/RawPrinter.h"
#include "platform/PrintSpooler.h"
#include "platform/cups/CupsPrintSpooler.h"
#include "support/PrintServer.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace quillmar::platform;
using namespace quillmar::output;

namespace {

class RawPrint : public PrintServerTest
{
};

// A spool file of three blocks (2048, 2048, 904 bytes) and what the printer must receive:
// each block repaired on its own.
struct ThreeBlocks
{
    QByteArray file;
    QByteArray expected;

    ThreeBlocks()
    {
        QByteArray first(2048, 'a');
        first.replace(10, 3, "\r\n\r");
        first[2047] = '\r'; // CR | LF CR across the block boundary: not repaired
        QByteArray second(2048, 'b');
        second.replace(0, 2, "\n\r");
        second.replace(100, 3, "\r\n\r");
        second[500] = '\0'; // ends the repair of this block
        second.replace(600, 3, "\r\n\r");
        QByteArray third(904, 'c');
        third.replace(5, 3, "\r\n\r");
        third.replace(20, 6, "\x1b(s3B\xe9"); // escape codes and high bytes pass untouched
        file = first + second + third;

        expected = file;
        expected.remove(2048 + 2048 + 7, 1);
        expected.remove(2048 + 102, 1);
        expected.remove(12, 1);
    }
};

TEST_F(RawPrint, FileArrivesAsOneJobOfRepairedBlocksNamedAfterItsSlot)
{
    TestServices t;
    const ThreeBlocks blocks;
    ASSERT_EQ(blocks.file.size(), 5000);
    const QString path = t.dir.write(QStringLiteral("SP0001.TXT"), blocks.file);

    EXPECT_TRUE(PrintRaw(t.job(3, PrintServer::RawPrinter), path, t.ports()));

    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data.toHex(), blocks.expected.toHex());
    EXPECT_EQ(jobs[0].name, "Quillmar manager spooler 3");
    EXPECT_EQ(jobs[0].attributes.at("document-format-supplied"), "application/vnd.cups-raw");
    // The spool file stays as it was: removing it is the cycle's business.
    EXPECT_EQ(t.dir.read(QStringLiteral("SP0001.TXT")), blocks.file);
    server.waitUntilIdle(mark);
    EXPECT_EQ(server.jobStatesSince(mark, PrintServer::RawPrinter).size(), 1u);
}

// A file of several runs: the blocks are still repaired one by one, also where a CR LF CR
// crosses the end of a run, and the bytes after a block's first zero pass unchanged.
TEST_F(RawPrint, AFileOfManyRunsArrivesAsItsBlocksRepairedOneByOne)
{
    TestServices t;
    constexpr qsizetype Run = RawPrinter::BlockSize * RawPrinter::BlocksPerRun;
    QByteArray file;
    for (int line = 0; file.size() < 2 * Run + 1000; ++line)
        file += QByteArray::number(line) + (line % 3 ? "\r\n" : "\r\n\r");
    file.replace(Run - 1, 3, "\r\n\r"); // across the first run's end: not repaired
    file.replace(Run + 2 * RawPrinter::BlockSize - 2, 3, "\r\n\r"); // across a block's end inside a run
    file[Run + 10] = '\0';
    QByteArray expected;
    for (qsizetype at = 0; at < file.size(); at += RawPrinter::BlockSize)
        expected += repairLineEnds(file.mid(at, RawPrinter::BlockSize));
    ASSERT_LT(expected.size(), file.size());
    const QString path = t.dir.write(QStringLiteral("SP0002.TXT"), file);

    EXPECT_TRUE(PrintRaw(t.job(1, PrintServer::RawPrinter), path, t.ports()));
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].data, expected);
}

TEST_F(RawPrint, DebugModeShowsEveryStep)
{
    TestServices t;
    t.dir.write(QStringLiteral("Quillmar.ini"), "[Algemeen]\r\nDebug=1\r\n");
    const QString path = t.dir.write(QStringLiteral("SP0004.TXT"), "one block\r\n");
    EXPECT_TRUE(PrintRaw(t.job(4, PrintServer::RawPrinter), path, t.ports()));

    EXPECT_EQ(t.messages.shown,
        (QStringList { "Start printing quillmar-raw, " + path + ", 4", "OpenPrinter", "BlockRead",
            "BlockRead: 11", "PrintToPrinter", "BlockRead: 0", "Close_Printer", "Close_Printer",
            "Exit PrintFile" }));
    EXPECT_EQ(server.waitForJobs(mark, PrintServer::RawPrinter, 1).size(), 1u);
}

// Debug mode switched off in the file while a step message is shown: the steps after it
// show nothing more. (Switching it on mid-job is the same question asked at every step.)
TEST_F(RawPrint, DebugSwitchedDuringAJobTakesEffectAtTheNextStep)
{
    TestServices t;
    t.dir.write(QStringLiteral("Quillmar.ini"), "[Algemeen]\r\nDebug=1\r\n");
    const QString path = t.dir.write(QStringLiteral("SP0005.TXT"), "one block\r\n");
    t.messages.onShow = [&](const QString& text) {
        if (text == QLatin1String("BlockRead"))
            t.dir.write(QStringLiteral("Quillmar.ini"), "[Algemeen]\r\nDebug=0\r\n");
    };
    EXPECT_TRUE(PrintRaw(t.job(4, PrintServer::RawPrinter), path, t.ports()));

    EXPECT_EQ(t.messages.shown,
        (QStringList { "Start printing quillmar-raw, " + path + ", 4", "OpenPrinter", "BlockRead" }));
    EXPECT_EQ(server.waitForJobs(mark, PrintServer::RawPrinter, 1).size(), 1u);
}

struct Refusal
{
    const char* name;
    const char* what;
    const char* printer;
    const char* serverAddress; // empty: the private server
    const char* message;
};

class RawPrintRefused : public PrintServerTest, public testing::WithParamInterface<Refusal>
{
};

TEST_P(RawPrintRefused, RaisesTheUsersTextAndSendsNothing)
{
    const Refusal& r = GetParam();
    TestServices t(std::make_unique<CupsPrintSpooler>(r.serverAddress));
    const QString path = t.dir.write(QStringLiteral("SP0002.TXT"), "text\r\n\r");

    try {
        PrintRaw(t.job(1, r.printer), path, t.ports());
        ADD_FAILURE() << r.what << ": printed";
    } catch (const PrintError& e) {
        EXPECT_STREQ(e.what(), r.message) << r.what;
    }

    EXPECT_EQ(t.dir.read(QStringLiteral("SP0002.TXT")), "text\r\n\r");
    server.waitUntilIdle(mark);
    for (const char* printer : { PrintServer::RawPrinter, PrintServer::RefusingPrinter })
        EXPECT_TRUE(server.jobStatesSince(mark, printer).empty()) << r.what << ": a job on " << printer;
}

INSTANTIATE_TEST_SUITE_P(Cases, RawPrintRefused,
    testing::Values(Refusal { "UnknownPrinter", "unknown printer", "no-such-printer", "",
                        "Printer is niet (meer) aanwezig" },
        Refusal { "NoPrinter", "no printer chosen", "", "", "Printer is niet (meer) aanwezig" },
        Refusal { "RefusingQueue", "queue refusing jobs", PrintServer::RefusingPrinter, "", "Fout: 1286" },
        Refusal { "NoServerAtSocket", "no server at the socket", PrintServer::RawPrinter,
            "/nonexistent/cups.sock", "Fout: 1282" },
        Refusal { "NoServerAtPort", "no server at the port", PrintServer::RawPrinter, "127.0.0.1:1",
            "Fout: 1282" }),
    [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

TEST_F(RawPrint, MissingSpoolFileStartsNoJob)
{
    TestServices t;
    EXPECT_THROW(
        PrintRaw(t.job(1, PrintServer::RawPrinter), t.dir.file(QStringLiteral("SP9999.TXT")), t.ports()),
        std::exception);
    EXPECT_FALSE(QFile::exists(t.dir.file(QStringLiteral("SP9999.TXT"))));
    EXPECT_TRUE(server.jobStatesSince(mark, PrintServer::RawPrinter).empty());
}

TEST_F(RawPrint, EmptyFilePrintsNothingAndLeavesNoWaitingJob)
{
    TestServices t;
    const QString path = t.dir.write(QStringLiteral("SP0003.TXT"), QByteArray());
    EXPECT_TRUE(PrintRaw(t.job(1, PrintServer::RawPrinter), path, t.ports()));
    server.waitUntilIdle(mark);
    EXPECT_TRUE(server.jobsSince(mark, PrintServer::RawPrinter).empty());
}

} // namespace
