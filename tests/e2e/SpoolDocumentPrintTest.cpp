/*
 * Tests that spool files holding PDF or PostScript, sometimes wrapped in a PJL header and trailer,
 * go through the raw and formatted output paths, and check what reaches the private print server,
 * the PDF folder and the output notes. The fixture writes the bytes to SP0004.PRN, sets slot 4's
 * output mode, and calls PrintRaw or PrintFormatted directly. Notes are gathered through a sink
 * that SetUp installs and TearDown removes. The last test runs a full SpoolManager cycle to check
 * that the row note and the jobFinished reason carry the same decision text.
 */
#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "engine/JobOutcome.h"
#include "output/FormattedPrinter.h"
#include "output/RawPrinter.h"
#include "platform/PrintSpooler.h"
#include "support/ManagerHarness.h"
#include "support/PdfTools.h"
#include "support/PrintServer.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmar::platform;
using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

// A one-page PDF that says "Hallo PDF", with its cross-reference table.
QByteArray SmallPdf()
{
    // Objects are numbered from 1 in array order, so "2 0 R" refers to the second entry. The
    // stream length 40 is exactly the byte count of the text between "stream\n" and "\nendstream".
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length 40 >>\nstream\nBT /F1 24 Tf 72 700 Td (Hallo PDF) Tj ET\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    // Each offset is taken before its object is appended, so it is the byte position of "N 0 obj".
    // For example, the 9-byte "%PDF-1.4\n" puts object 1 at offset 9.
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < 5; ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // "0 6" covers the free head entry, object 0, plus the five objects. Each entry is exactly 20
    // bytes: a 10-digit offset, a 5-digit generation, a flag and a space-newline ending.
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref points at the "xref" keyword, using the offset captured before that table was
    // written.
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

const QByteArray PostScript = "%!PS-Adobe-3.0\n"
                              "/Helvetica findfont 24 scalefont setfont\n"
                              "72 700 moveto (Hallo PostScript) show\n"
                              "showpage\n%%EOF\n";
// The header and trailer use the PJL escape sequence. Tests wrap documents in them to check that
// the document inside is still recognised and extracted.
const QByteArray PjlHeader = "\x1b%-12345X@PJL JOB NAME=\"factuur\"\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
const QByteArray PjlTrailer = "\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X";

class SpoolDocumentPrint : public PrintServerTest
{
protected:
    void SetUp() override
    {
        // Points the slot's PDF folder at the same temporary directory as the spool file, so
        // pdfFile() finds the output beside it.
        PrintServerTest::SetUp();
        slot.setPdfFolder(t.dir.path());
        setOutputNoteSink([this](const QString& note) { notes.append(note); });
    }
    // The sink's lambda captures this, so it is cleared before the fixture goes away.
    void TearDown() override { setOutputNoteSink({}); }

    // Every call overwrites the same SP0004.PRN and remembers its path in spool. Slot 4 and job
    // number 4 must match so the job uses this slot's mode. Failures arrive as exceptions rather
    // than a false return.
    bool print(const QByteArray& bytes, OutputMode mode, const char* printer)
    {
        spool = t.dir.write(QStringLiteral("SP0004.PRN"), bytes);
        slot.setOutputMode(mode);
        if (mode == OutputMode::Raw)
            return PrintRaw(t.job(4, QString::fromLatin1(printer)), spool, t.ports());
        return PrintFormatted(t.job(4, QString::fromLatin1(printer)), spool, t.ports());
    }

    // The PDF name is the spool name with its extension replaced: SP0004.PRN becomes SP0004.PDF.
    QString pdfFile() const { return QDir(t.dir.path()).filePath(QStringLiteral("SP0004.PDF")); }

    TestServices t;
    SpoolerSlot& slot = *t.settings.slot(4);
    QString spool;
    QStringList notes;
};

} // namespace

TEST_F(SpoolDocumentPrint, APdfSlotKeepsAPdfAsItIsAndConvertsPostScriptWithGhostscript)
{
    // Behind a PJL header and before its trailer: the document alone goes into the file.
    const QByteArray pdf = SmallPdf();
    // The printer name is empty because a PDF slot writes to a file, not to a queue.
    ASSERT_TRUE(print(PjlHeader + pdf + PjlTrailer, OutputMode::Pdf, ""));
    QFile written(pdfFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), pdf);
    written.close();
    EXPECT_EQ(notes,
        QStringList { "SP0004.PRN: een PDF-document, geen DOS-tekst; ongewijzigd bewaard als " + pdfFile() });
    // Removed so the PostScript half checks a freshly written file.
    ASSERT_TRUE(QFile::remove(pdfFile()));

    notes.clear();
    ASSERT_TRUE(print(PjlHeader + PostScript + PjlTrailer, OutputMode::Pdf, ""));
    EXPECT_EQ(PdfTools::infoValue(pdfFile(), QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(PdfTools::text(pdfFile()).contains(QStringLiteral("Hallo PostScript")));
    EXPECT_EQ(notes,
        QStringList { "SP0004.PRN: een PostScript-document, geen DOS-tekst; met Ghostscript omgezet naar "
            + pdfFile() });
}

TEST_F(SpoolDocumentPrint, ADocumentThatCannotBeWrittenWholeLeavesNoFileAndSaysWhy)
{
    struct Case
    {
        QByteArray bytes;
        std::string words;
    };
    for (const Case& c : {
             // Cutting at 200 bytes drops the xref table and %%EOF, so the end is missing.
             Case { SmallPdf().left(200), "SP0004.PRN is een onvolledig PDF-document (het einde ontbreekt)" },
             Case { "%!PS\n/x 1 def\nthisisnocommand\nshowpage\n",
                 "Ghostscript kon het PostScript-document niet omzetten: " },
         }) {
        try {
            print(c.bytes, OutputMode::Pdf, "");
            // Reached only if print returned instead of throwing.
            ADD_FAILURE() << c.words;
        } catch (const ExplainedError& e) {
            // Only the prefix is compared, because Ghostscript's own message follows it.
            EXPECT_EQ(e.words().substr(0, c.words.size()), c.words);
        }
        // A failed conversion leaves no partial PDF and keeps the spool file for another try.
        EXPECT_FALSE(QFile::exists(pdfFile()));
        EXPECT_TRUE(QFile::exists(spool));
    }
}

TEST_F(SpoolDocumentPrint, PrintersWithADriverGetTheDocumentAsWhatItIs)
{
    // A slot that prints unchanged and a formatted one alike: the server converts.
    ASSERT_TRUE(print(SmallPdf(), OutputMode::Raw, PrintServer::PaperPrinter));
    ASSERT_TRUE(print(PjlHeader + PostScript + PjlTrailer, OutputMode::Rtf, PrintServer::PaperPrinter));
    // The longer wait allows for the driver queue's conversion.
    const auto jobs = server.waitForJobs(mark, PrintServer::PaperPrinter, 2, std::chrono::seconds(60));
    ASSERT_EQ(jobs.size(), 2u);
    // The supplied format follows the detected document type, so PJL-wrapped PostScript goes as
    // application/postscript.
    EXPECT_EQ(jobs[0].attributes.at("document-format-supplied"), "application/pdf");
    EXPECT_EQ(jobs[1].attributes.at("document-format-supplied"), "application/postscript");
    const char* texts[] = { "Hallo PDF", "Hallo PostScript" };
    for (int i = 0; i < 2; ++i) {
        // The server's received data is written out so PdfTools can search the converted output
        // for the document's text.
        const QString received = t.dir.write(QStringLiteral("received.pdf"), jobs[i].data);
        EXPECT_TRUE(PdfTools::text(received).contains(QLatin1String(texts[i]))) << texts[i];
    }
    EXPECT_EQ(notes,
        (QStringList { "SP0004.PRN: een PDF-document, geen DOS-tekst; als PDF naar printer quillmar-ppd "
                       "gestuurd, die het omzet",
            "SP0004.PRN: een PostScript-document, geen DOS-tekst; als PostScript naar printer quillmar-ppd "
            "gestuurd, die het omzet" }));
}

TEST_F(SpoolDocumentPrint, AQueueWithoutDriverGetsItUnchangedFromARawSlotAndNothingFromAFormattedOne)
{
    const QByteArray job = PjlHeader + PostScript + PjlTrailer;
    try {
        print(job, OutputMode::Rtf, PrintServer::RawPrinter);
        ADD_FAILURE() << "a raw queue cannot convert PostScript";
    } catch (const PrintError& e) {
        // A formatted slot cannot send PostScript to a queue without a driver, so it refuses
        // instead of sending bytes the printer cannot use.
        EXPECT_EQ(e.words(),
            "SP0004.PRN is een PostScript-document, en printer quillmar-raw kan dat niet omzetten (een "
            "raw-wachtrij zonder stuurprogramma); kies een printer met stuurprogramma");
    }
    ASSERT_TRUE(print(job, OutputMode::Raw, PrintServer::RawPrinter));
    const auto jobs = server.waitForJobs(mark, PrintServer::RawPrinter, 1);
    ASSERT_EQ(jobs.size(), 1u);
    // A raw slot sends everything, PJL wrapper included, byte for byte.
    EXPECT_EQ(jobs[0].data, job);
    // Only one note appears: the refused formatted attempt threw before adding any.
    EXPECT_EQ(notes,
        QStringList { "SP0004.PRN: een PostScript-document, geen DOS-tekst; ongewijzigd naar printer "
                      "quillmar-raw gestuurd (een wachtrij zonder stuurprogramma)" });
}

// Through the spooler cycle: the decision shows in the row and in the history.
TEST_F(SpoolDocumentPrint, TheRowAndTheHistorySayWhatWasDone)
{
    ManagerHarness harness;
    TempDir folder;
    // A PDF slot needs no printer, so the name is empty.
    SpoolerSlot& pdfSlot = harness.useSlot(2, folder.path(), QString(), OutputMode::Pdf);
    pdfSlot.setPdfFolder(t.dir.path());
    QList<JobOutcome> outcomes;
    QObject::connect(&harness.manager, &SpoolManager::jobFinished,
        [&](const JobOutcome& outcome) { outcomes.append(outcome); });
    folder.write(QStringLiteral("SP0005.PRN"), PostScript);
    harness.manager.ProcessSpoolers();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].result, JobOutcome::Result::Printed);
    const QString expected
        = "SP0005.PRN: een PostScript-document, geen DOS-tekst; met Ghostscript omgezet naar "
        + QDir(t.dir.path()).filePath(QStringLiteral("SP0005.PDF"));
    EXPECT_EQ(outcomes[0].reason, expected);
    // The row note and the history reason hold identical text.
    EXPECT_EQ(harness.manager.statusRows().rows(2).value(0).note, expected);
    EXPECT_TRUE(PdfTools::text(QDir(t.dir.path()).filePath(QStringLiteral("SP0005.PDF")))
                    .contains(QStringLiteral("Hallo PostScript")));
}
