#include "core/Indicators.h"
#include "core/JobCancel.h"
#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "engine/SlotJobRequest.h"
#include "output/FormattedPrinter.h"
#include "output/TextPages.h"
#include "platform/PrintSpooler.h"
#include "support/FileSizeLimit.h"
#include "support/PdfTools.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

class FormattedPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.SetIniLock(1);
        slot.setPdfFolder(pdfDir.path());
        slot.setFontName(QStringLiteral("Courier New"));
        slot.setFontSize(11);
        slot.setOrientation(QStringLiteral("Staand"));
        slot.setPaper(QStringLiteral("A4"));
        settings.SetIniLock(0);
    }

    // Writes the spool file and prints it in PDF mode; answers the PDF's path.
    QString print(const QByteArray& bytes, const QString& name = QStringLiteral("SP000123.TXT"))
    {
        spoolFile = t.dir.write(name, bytes);
        // Each print makes a new file: the one of an earlier print would keep the name.
        QFile::remove(PdfFileName(SlotPdfFolder(t.settings, 2), spoolFile));
        EXPECT_TRUE(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spoolFile, t.ports()));
        return PdfFileName(SlotPdfFolder(t.settings, 2), spoolFile);
    }

    // A PDF slot without a printer: the print server is not asked.
    TestServices t;
    TempDir pdfDir;
    QString spoolFile;
    Settings& settings = t.settings;
    RecordingMessages& messages = t.messages;
    SpoolerSlot& slot = *settings.slot(2);
};

QByteArray Lines(int count, const QByteArray& prefix)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += prefix + QByteArray::number(i) + "\r\n";
    return text;
}

} // namespace

TEST_F(FormattedPdf, HpCodedTextBecomesFormattedPagesWithEmbeddedFonts)
{
    const QString pdf = print("Plain \x1b(s3BBold\x1b(s0B again\r\n"
                              "C:\\DOS\\{dir}\t\"quoted\" \x1b&d0Dunderlined\x1b&d@ text\r\n"
                              "\f\x1b(s1SItalic\x1b(s0S page \xe9\xe8\r\n");
    EXPECT_EQ(pdf, pdfDir.path() + "/SP000123.PDF");
    EXPECT_EQ(PdfTools::infoValue(pdf, "Pages"), "2");
    EXPECT_EQ(PdfTools::infoValue(pdf, "Page size"), QString("595.276 x 841.89 pts (A4)"));
    EXPECT_EQ(PdfTools::infoValue(pdf, "Title"), "SP000123.TXT");

    const QString fonts = PdfTools::fonts(pdf);
    for (const char* face : { "+LiberationMono ", "+LiberationMono-Bold ", "+LiberationMono-Italic " })
        EXPECT_TRUE(fonts.contains(face)) << face << "\n" << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(" no  ")) << "every font embedded, as subset with a Unicode map:\n"
                                          << fonts.toStdString();

    const QString page1 = PdfTools::text(pdf, 1, 1);
    EXPECT_TRUE(page1.contains("Plain Bold again")) << page1.toStdString();
    EXPECT_TRUE(page1.contains("C:\\DOS\\{dir}")) << page1.toStdString();
    EXPECT_TRUE(page1.contains("\"quoted\" underlined text")) << page1.toStdString();
    EXPECT_TRUE(PdfTools::text(pdf, 2, 2).contains(QStringLiteral("Italic page \u00e9\u00e8")));
    // The embedded outlines render.
    EXPECT_GT(PdfTools::ink(pdf, 1), 0.001);

    EXPECT_TRUE(QFile::exists(spoolFile)) << "the caller deletes the spool file";
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(FormattedPdf, OrientationStaandIsPortraitAnythingElseLandscape)
{
    for (const char* orientation : { "Liggend", "" }) {
        slot.setOrientation(QString::fromLatin1(orientation));
        EXPECT_EQ(PdfTools::infoValue(print("text\r\n"), "Page size"), QString("841.89 x 595.276 pts (A4)"))
            << orientation;
    }
    slot.setPaper(QStringLiteral("Letter"));
    slot.setOrientation(QStringLiteral("Staand"));
    EXPECT_EQ(PdfTools::infoValue(print("text\r\n"), "Page size"), QString("612 x 792 pts (letter)"));
}

TEST_F(FormattedPdf, EveryPageOfTextStartsAPrintedPageAndLongOnesContinue)
{
    // 66 lines of Courier New 11 do not fit on A4: the page continues on the next one.
    const QString pdf = print("first\r\n\f" + Lines(66, "long ") + "\fthird\r\n");
    EXPECT_EQ(PdfTools::infoValue(pdf, "Pages"), "4");
    EXPECT_TRUE(PdfTools::text(pdf, 1, 1).contains("first"));
    EXPECT_TRUE(PdfTools::text(pdf, 2, 2).contains("long 1\n"));
    const QString continued = PdfTools::text(pdf, 3, 3);
    EXPECT_TRUE(continued.contains("long 66")) << continued.toStdString();
    EXPECT_FALSE(continued.contains("third"));
    EXPECT_TRUE(PdfTools::text(pdf, 4, 4).contains("third"));

    // No pages of text print one empty page.
    for (const QByteArray& nothing : { QByteArray(), QByteArray("\r\n  \r\n\f\f\r\n") }) {
        const QString empty = print(nothing, QStringLiteral("SPOOL"));
        EXPECT_TRUE(empty.endsWith("/SPOOL.PDF"));
        EXPECT_EQ(PdfTools::infoValue(empty, "Pages"), "1");
        EXPECT_EQ(PdfTools::ink(empty, 1), 0.0);
        EXPECT_EQ(PdfTools::drawingErrors(empty).toStdString(), "");
    }
    // An empty page between pages of text is drawn as sound as they are.
    const QString between = print("A\r\n\f\fB\r\n");
    EXPECT_EQ(PdfTools::infoValue(between, "Pages"), "3");
    EXPECT_EQ(PdfTools::drawingErrors(between).toStdString(), "");
}

TEST_F(FormattedPdf, AnExistingFileStaysAndTheNewOneTakesAFreeName)
{
    pdfDir.write("SP000123.PDF", "old contents");
    spoolFile = t.dir.write(QStringLiteral("SP000123.TXT"), "new\r\n");
    EXPECT_TRUE(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spoolFile, t.ports()));
    EXPECT_EQ(pdfDir.read("SP000123.PDF"), "old contents");
    EXPECT_TRUE(PdfTools::text(pdfDir.file("SP000123 (2).PDF")).contains("new"));
    EXPECT_EQ(QDir(pdfDir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { "SP000123 (2).PDF", "SP000123.PDF" }))
        << "no temporary file is left beside them";
}

TEST_F(FormattedPdf, AFolderThatCannotTakeTheFileFailsTheJob)
{
    const QString notAFolder = pdfDir.write("file", "x");
    for (const QString& folder : { pdfDir.file("missing"), notAFolder }) {
        slot.setPdfFolder(folder);
        const QString spool = t.dir.write("SP1.TXT", "text\r\n");
        EXPECT_THROW(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spool, t.ports()), OutputFileError)
            << folder.toStdString();
        EXPECT_TRUE(QFile::exists(spool));
    }
    EXPECT_EQ(QDir(pdfDir.path()).entryList(QDir::Files), QStringList { "file" });
}

TEST_F(FormattedPdf, AJobCalledOffLeavesNoFileBehind)
{
    const QString spool = t.dir.write("SP1.TXT", "page one\r\n\fpage two\r\n");
    const std::atomic_bool cancelled = true;
    const JobCancel::Scope scope(cancelled);
    EXPECT_THROW(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spool, t.ports()), JobCancelled);
    EXPECT_TRUE(QDir(pdfDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFile::exists(spool));
}

TEST_F(FormattedPdf, AFullDiskFailsTheJobAndKeepsTheOldFile)
{
    print("first\r\n", QStringLiteral("SP0.TXT")); // writes the default escape table first
    pdfDir.write("SP000123.PDF", "old contents");
    const QString spool = t.dir.write("SP000123.TXT", Lines(200, "line "));
    {
        const FileSizeLimit diskFull(1000);
        EXPECT_THROW(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spool, t.ports()), OutputFileError);
    }
    EXPECT_EQ(pdfDir.read("SP000123.PDF"), "old contents");
    EXPECT_EQ(QDir(pdfDir.path()).entryList(QDir::Files), (QStringList { "SP0.PDF", "SP000123.PDF" }));
    EXPECT_TRUE(QFile::exists(spool));
}

TEST_F(FormattedPdf, APdfThatWouldReplaceItsOwnSpoolFileFailsTheJob)
{
    // With the PDF folder on the spool folder, the spool file SP1.PDF would be overwritten
    // by its own PDF, which the cycle then removes as the printed spool file.
    const QString spool = t.dir.write("SP1.PDF", "text\r\n");
    const QString link = pdfDir.file("link");
    ASSERT_TRUE(QFile::link(t.dir.path(), link));
    for (const QString& folder : { t.dir.path(), link }) {
        slot.setPdfFolder(folder);
        EXPECT_THROW(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spool, t.ports()), OutputFileError)
            << folder.toStdString();
        EXPECT_EQ(t.dir.read("SP1.PDF"), "text\r\n");
    }
}

TEST_F(FormattedPdf, AMissingSpoolFileFailsTheJob)
{
    EXPECT_THROW(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), t.dir.file("SP404.TXT"), t.ports()),
        SpoolReadError);
    EXPECT_TRUE(QDir(pdfDir.path()).isEmpty());
}

TEST_F(FormattedPdf, PdfFileNameReplacesTheExtension)
{
    slot.setPdfFolder(QStringLiteral("/pdf"));
    const std::vector<std::pair<QString, QString>> cases = {
        { "/spool/SP000123.TXT", "/pdf/SP000123.PDF" },
        { "/spool/SPOOL", "/pdf/SPOOL.PDF" },
        { "/spool/SP.1.TXT", "/pdf/SP.1.PDF" },
        { "SP2.txt", "/pdf/SP2.PDF" },
    };
    for (const auto& [spool, pdf] : cases)
        EXPECT_EQ(PdfFileName(SlotPdfFolder(t.settings, 2), spool), pdf);
    slot.setPdfFolder(QStringLiteral("/pdf/"));
    EXPECT_EQ(PdfFileName(SlotPdfFolder(t.settings, 2), "/spool/SP1.TXT"), "/pdf//SP1.PDF");
    EXPECT_EQ(PdfFileName(SlotPdfFolder(t.settings, 6), "/spool/SP1.TXT"), "/tmp/SP1.PDF");
}

TEST_F(FormattedPdf, DebugModeShowsTheStartAndTheEndOfAJob)
{
    t.dir.write("Quillmar.ini", "[Algemeen]\r\nDebug=1\r\n");
    print("text\r\n");
    EXPECT_EQ(messages.shown, (QStringList { "Start printing , " + spoolFile + ", 2", "Exit PrintFile" }));

    // A failed job ends without its closing message.
    messages.shown.clear();
    slot.setPdfFolder(pdfDir.file("missing"));
    EXPECT_THROW(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spoolFile, t.ports()), OutputFileError);
    EXPECT_EQ(messages.shown, (QStringList { "Start printing , " + spoolFile + ", 2" }));
}

TEST_F(FormattedPdf, TheEscapeCodeTableComesFromTheSettingsFile)
{
    // A table edited by hand: the byte A becomes bold text.
    t.dir.write("Quillmar.ini", "[HP]\r\nEscapecodes='\"Bold|65|<$RTF>b \"'\r\n");
    const QString pdf = print("xAbold\r\n");
    EXPECT_TRUE(PdfTools::fonts(pdf).contains("+LiberationMono-Bold ")) << PdfTools::fonts(pdf).toStdString();
    EXPECT_TRUE(PdfTools::text(pdf).contains("xbold"));

    // A code that is no number fails the job; no PDF appears.
    t.dir.write("Quillmar.ini", "[HP]\r\nEscapecodes='\"Bad|27;;69|x\"'\r\n");
    QFile::remove(pdf);
    EXPECT_THROW(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spoolFile, t.ports()), EscapeCodeError);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(FormattedPdf, GraphicsThePagesLeaveOutAreNoted)
{
    QStringList notes;
    setOutputNoteSink([&](const QString& note) { notes.append(note); });
    // A graphics-only ESC/P job (three bands of a 24-dot picture and a barcode) is drawn as
    // the printer draws it: nothing is left out. A barcode whose data its type cannot take
    // is named.
    QByteArray escp = "\x1b@";
    for (int band = 0; band < 3; ++band)
        escp += QByteArray("\x1b*\x27\x02\x00", 5) + QByteArray(6, '\xff') + "\r\n";
    escp += QByteArray("\x1b(B\x12\x00\x00\x02\x00\x5a\x00\x00"
                       "400638133393",
        23);
    slot.setEmulation(QStringLiteral("ESCP"));
    const QString drawn = print(escp);
    EXPECT_GT(PdfTools::ink(drawn, 1), 0.0);
    print(QByteArray("\x1b(B\x0a\x00\x00\x02\x00\x5a\x00\x00"
                     "12AB",
        15));
    // A PCL page with one raster picture of two rows is drawn as the printer draws it:
    // nothing is left out.
    slot.setEmulation(QStringLiteral("PCL"));
    print("Logo:\x1b*r1A\x1b*b1W\xff\x1b*b1W\xff\x1b*rB\r\nEinde\r\n");
    print("Plain text\r\n");
    setOutputNoteSink({});
    EXPECT_EQ(notes,
        (QStringList { "SP000123.TXT: niet zoals de printer afgedrukt: streepjescodes met onjuiste gegevens "
                       "of van een onbekend soort zijn weggelaten" }));
}

TEST_F(FormattedPdf, LinesPerPageAndTheJobsPageLengthGiveTheirSheetsAndPitch)
{
    // Two DOS pages of 72 lines, control codes dropped: a sheet each.
    slot.setEmulation(QStringLiteral("Tekst"));
    slot.setLinesPerPage(72);
    const QString text = print(Lines(72, "regel ") + "\f" + Lines(72, "pagina twee "));
    EXPECT_EQ(PdfTools::infoValue(text, QStringLiteral("Pages")), QStringLiteral("2"));

    // An ESC/P page of 66 lines of a sixth of an inch fits A4 as it is: 12 points apart.
    slot.setEmulation(QStringLiteral("ESCP"));
    slot.setLinesPerPage(0);
    const QString escp = print("\x1b"
                               "C\x42"
        + Lines(3, "L"));
    const QRectF first = PdfTools::word(escp, 1, QStringLiteral("L1"));
    const QRectF second = PdfTools::word(escp, 1, QStringLiteral("L2"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NEAR(second.top() - first.top(), 12, 0.1);
}
