#include "reportjobs/ReportJobs.h"

#include "core/OutputNotes.h"
#include "reportjobs/JobReader.h"
#include "reportjobs/LayoutFile.h"
#include "support/NoPrintServer.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::reportjobs;

namespace {

const QByteArray InvoiceBlock
    = "{RBUILDER:factuur.qrl}\r\n{HOOFDVELDEN}\r\n[KLANT] 30\r\n{EINDEHOOFDVELDEN}\r\n"
      "{HOOFDDATA}\r\n[KLANT] Voorbeeld BV\r\n{EINDEHOOFDDATA}\r\n{EINDERAPPORT}\r\n";

class ReportJobsTest : public testing::Test
{
protected:
    QString job(const QByteArray& text) { return dir.write(QStringLiteral("SP0001.TXT"), text); }

    TestServices t { std::make_unique<NoPrintServer>() };
    TempDir& dir = t.dir;
    ReportJobs jobs { t.ports(), dir.path(), dir.path() };
};

TEST_F(ReportJobsTest, AJobIsAFileThatBeginsWithTheBlockTag)
{
    struct Case
    {
        QByteArray bytes;
        bool job;
    };
    const Case cases[] = {
        { "{RBUILDER:", true },
        { InvoiceBlock, true },
        { "\xEF\xBB\xBF{RBUILDER:x}\r\n", false },
        { "\r\n{RBUILDER:x}\r\n", false },
        { "{RBUILDER", false },
        { "", false },
        { "{rbuilder:x}", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportJobs::IsReportJob(job(c.bytes)), c.job) << c.bytes.toStdString();
    EXPECT_THROW(ReportJobs::IsReportJob(dir.file(QStringLiteral("missing"))), JobReadError);
    EXPECT_FALSE(jobs.PrintReportJob(t.job(1, QStringLiteral("p")), job("plain text\f")));
}

TEST(LayoutPathOf, NamesWithoutAFolderLieInTheProgramFolder)
{
    const QString program = QStringLiteral("/opt/jos\u00e9/bin");
    EXPECT_EQ(LayoutPathOf("factuur.qrl", program), program + QStringLiteral("/factuur.qrl"));
    EXPECT_EQ(LayoutPathOf("caf\xe9.qrl", program), program + QStringLiteral("/caf\u00e9.qrl"));
    EXPECT_EQ(LayoutPathOf("", program), program + QStringLiteral("/"));
    EXPECT_EQ(LayoutPathOf("/srv/f.qrl", program), QStringLiteral("/srv/f.qrl"));
    EXPECT_EQ(LayoutPathOf("rapporten\\f.qrl", program), QStringLiteral("rapporten/f.qrl"));
    EXPECT_EQ(LayoutPathOf("C:\\Rapporten\\f.rtm", program), QStringLiteral("C:/Rapporten/f.rtm"));
    EXPECT_EQ(LayoutPathOf("C:f.rtm", program), QStringLiteral("C:f.rtm"));
}

TEST_F(ReportJobsTest, MissingLayoutLetsTheSlotPrintTheFileItsOwnWay)
{
    EXPECT_FALSE(jobs.PrintReportJob(t.job(2, QStringLiteral("p")), job(InvoiceBlock + InvoiceBlock)));
    EXPECT_EQ(jobs.layoutFile(), dir.file(QStringLiteral("factuur.qrl")));
    EXPECT_FALSE(jobs.master().active());
    EXPECT_FALSE(jobs.detail().active());
}

// A job that makes no report is left to the slot's own mode (and so printed, not deleted
// unprinted), and the reason is told.
TEST_F(ReportJobsTest, AJobWithoutReportEndIsLeftToTheSlotWithAReason)
{
    QStringList notes;
    setOutputNoteSink([&](const QString& note) { notes.append(note); });
    EXPECT_FALSE(
        jobs.PrintReportJob(t.job(2, QStringLiteral("p")), job("{RBUILDER:factuur.qrl}\r\nfree text\r\n")));
    setOutputNoteSink({});
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(
        notes[0].startsWith(QLatin1String("SP0001.TXT: de rapportopdracht bevat geen {EINDERAPPORT}")))
        << notes[0].toStdString();
}

TEST_F(ReportJobsTest, AReadingErrorCleansUpAndReachesTheCaller)
{
    EXPECT_THROW(jobs.PrintReportJob(t.job(1, QStringLiteral("p")),
                     job("{RBUILDER:x}\n{HOOFDVELDEN}\n[A] 1\n{EINDEHOOFDVELDEN}\n"
                         "{HOOFDDATA}\n[A] x\n{DETAILDATA}\n")),
        JobReadError);
    EXPECT_FALSE(jobs.master().active());
    EXPECT_FALSE(jobs.busy());
    // The set is free again for the next job.
    EXPECT_NO_THROW(jobs.PrintReportJob(t.job(1, QStringLiteral("p")), job("{RBUILDER:x}\n")));
}

TEST_F(ReportJobsTest, DesignModeOpensTheDesignerPerBlockOnTheJobsData)
{
    ReportLayout saved;
    saved.page.printer = QStringLiteral("Layoutprinter");
    SaveLayoutFile(saved, dir.file(QStringLiteral("factuur.qrl")));
    dir.write(QStringLiteral("oud.rtm"), "TPF0 a layout of another program");

    struct Seen
    {
        QString layoutFile, loadError, documentName, printer, klant;
        bool busy;
    };
    std::vector<Seen> seen;
    jobs.setDesignStep([&](DesignSession& session) {
        const auto field = session.master.fieldIndex("KLANT");
        const auto record = session.master.currentRecord();
        seen.push_back({ session.layoutFile, session.loadError, session.documentName, session.printer,
            field && record ? QString::fromStdString(session.master.value(*record, *field)) : QString(),
            jobs.designerOpen() });
        // A report job that the cycle finds meanwhile waits; other files are not held up.
        EXPECT_THROW(jobs.PrintReportJob(
                         t.job(1, QStringLiteral("p")), dir.write(QStringLiteral("SP2.TXT"), InvoiceBlock)),
            ReportJobsBusy);
        EXPECT_FALSE(
            jobs.PrintReportJob(t.job(1, QStringLiteral("p")), dir.write(QStringLiteral("SP3.TXT"), "text")));
        session.layout.band(BandKind::Title).height = 42;
    });

    QByteArray second = InvoiceBlock;
    second.replace("factuur.qrl", "nieuw.qrl");
    QByteArray third = InvoiceBlock;
    third.replace("factuur.qrl", "oud.rtm");
    EXPECT_TRUE(jobs.RunReportJob(JobRequest {}, job(InvoiceBlock + second + third), true));

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].layoutFile, dir.file(QStringLiteral("factuur.qrl")));
    EXPECT_EQ(seen[0].loadError, QString());
    EXPECT_EQ(seen[0].documentName, QStringLiteral("Quillmar manager spooler 0"));
    EXPECT_EQ(seen[0].printer, QStringLiteral("Layoutprinter"));
    EXPECT_EQ(seen[0].klant, QStringLiteral("Voorbeeld BV"));
    EXPECT_TRUE(seen[0].busy);
    // A missing layout opens the designer on the layout the report holds; nothing to warn.
    EXPECT_EQ(seen[1].layoutFile, dir.file(QStringLiteral("nieuw.qrl")));
    EXPECT_EQ(seen[1].loadError, QString());
    EXPECT_EQ(seen[1].printer, QStringLiteral("Layoutprinter"));
    // A file that is no layout is reported, so the designer does not overwrite it unasked.
    EXPECT_NE(seen[2].loadError, QString());
    EXPECT_EQ(jobs.layout().band(BandKind::Title).height, 42);
    EXPECT_FALSE(jobs.designerOpen());
    EXPECT_FALSE(jobs.master().active());
}

} // namespace

// A layout name that leads to a FIFO or a device neither hangs the job nor fills memory: the
// layout cannot be loaded and the slot prints the file its own way.
TEST_F(ReportJobsTest, ALayoutThatIsNoRegularFileIsNotLoaded)
{
    const QString fifo = dir.file(QStringLiteral("fifo.qrl"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QByteArray& layout : { QByteArray("fifo.qrl"), QByteArray("/dev/zero") }) {
        QByteArray block = InvoiceBlock;
        block.replace("factuur.qrl", layout);
        EXPECT_FALSE(jobs.PrintReportJob(t.job(2, QStringLiteral("p")), job(block))) << layout.constData();
    }
}

// The user's layouts live beside the settings file and are found there first; those of the
// program are copied there only where none of their name is, and are found beside the
// program until then; the designer saves beside the settings file.
TEST(ReportLayoutFolders, LayoutsBesideTheSettingsComeFirst)
{
    TestServices t { std::make_unique<NoPrintServer>() };
    TempDir program;
    const auto layoutFor = [](const char* printer) {
        ReportLayout layout;
        layout.page.printer = QLatin1String(printer);
        return layout;
    };
    SaveLayoutFile(layoutFor("Programma"), program.file(QStringLiteral("factuur.qrl")));
    SaveLayoutFile(layoutFor("Programma"), program.file(QStringLiteral("eigen.qrl")));
    SaveLayoutFile(layoutFor("Gebruiker"), t.dir.file(QStringLiteral("eigen.qrl")));

    ReportJobs jobs { t.ports(), t.dir.path(), program.path() };
    EXPECT_EQ(t.dir.read(QStringLiteral("factuur.qrl")), program.read(QStringLiteral("factuur.qrl")));
    SaveLayoutFile(layoutFor("Programma"), program.file(QStringLiteral("alleen.qrl")));

    std::vector<std::pair<QString, QString>> seen; // printer after loading, file to save
    jobs.setDesignStep([&](DesignSession& s) { seen.emplace_back(s.printer, s.layoutFile); });
    for (const char* name : { "eigen.qrl", "factuur.qrl", "alleen.qrl" }) {
        QByteArray block = InvoiceBlock;
        block.replace("factuur.qrl", name);
        jobs.RunReportJob(JobRequest {}, t.dir.write(QStringLiteral("SP1.TXT"), block), true);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(QStringLiteral("Gebruiker"), t.dir.file(QStringLiteral("eigen.qrl"))));
    EXPECT_EQ(
        seen[1], std::make_pair(QStringLiteral("Programma"), t.dir.file(QStringLiteral("factuur.qrl"))));
    EXPECT_EQ(seen[2], std::make_pair(QStringLiteral("Programma"), t.dir.file(QStringLiteral("alleen.qrl"))));
}
