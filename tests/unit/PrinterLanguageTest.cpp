#include "output/TextPages.h"
#include "support/MemoryEscapeTable.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

using namespace std::string_literals;

namespace {

struct Case
{
    std::string bytes;
    std::string text; // of the first page
};

TTextLines Read(const std::string& bytes, const DosTextOptions& options)
{
    TTextLines lines;
    MemoryEscapeTable table;
    SpoolTextReader reader(lines, table.store(), options);
    reader.add(bytes);
    reader.finish();
    return lines;
}

void ExpectTexts(const std::vector<Case>& cases, const DosTextOptions& options)
{
    for (const Case& c : cases) {
        const TTextLines lines = Read(c.bytes, options);
        ASSERT_GT(lines.Count(), 0) << c.bytes;
        EXPECT_EQ(lines.Items(0).Text, c.text) << c.bytes;
    }
}

DosTextOptions Options(Emulation emulation, int codePage = 1252)
{
    DosTextOptions options;
    options.emulation = emulation;
    options.codePage = codePage;
    return options;
}

} // namespace

TEST(PclLanguage, SequencesAndTheirEffect)
{
    ExpectTexts(
        {
            // The escape-code table comes first.
            { "\x1b(s3BBold\x1b(s0B", "<$RTF>b Bold<$RTF>b0 " },
            // Combined forms part by part: pitch 16.67 gives the size, weight 3 bold.
            { "\x1b(s0p16.67h8.5v0s3b4099TX", "<$RTF>b <$RTF>fs14 X" },
            { "\x1b(s12VX", "<$RTF>fs24 X" },
            // The short pitch form acts like the combined one, whatever the table holds for it.
            { "\x1b(s2HX", "<$RTF>fs120 X" },
            { "\x1b(s4HX", "<$RTF>fs60 X" },
            { "\x1b(s20HX", "<$RTF>fs12 X" },
            { "\x1b(s10h12VX", "<$RTF>fs24 X" },
            { "\x1b(s17H\x1b&k0SX", "<$RTF>fs24 X" },
            { "\x1b(s1SX\x1b(s0SY", "<$RTF>i X<$RTF>i0 Y" },
            { "\x1b&d5DX\x1b&d@Y", "<$RTF>ul X<$RTF>u0 Y" },
            { "\x1b&l8DX", "<$RTF>sl-180 X" },
            { "\x1b&l6CX", "<$RTF>sl-180 X" },
            { "\x1b&k2SX", "<$RTF>fs14 X" },
            // Reset, and sequences that are not acted upon, leave nothing behind.
            { "\x1b(s5BX\x1b"
              "EY",
                "<$RTF>b X<$RTF>b0 Y" },
            { "\x1b*c100a2b0PX\x1b&f0S\x1b*p300Y\x1b%-12345XZ", "XZ" },
            { "\x1b=X\x1b&a5R", "X" },
            // Binary data behind W is skipped by its length, line ends and all.
            { "\x1b*b4W\r\n\f\x1bX", "X" },
            // A length beyond any file skips the rest.
            { "A\x1b*b" + std::string(70, '9') + "WX\r\nY", "A" },
            // Symbol sets switch the code page; decoding follows the table.
            { "\x82\x1b(10U\x82\x1b(12U\xd5\x1b(19U\x80", "\x82<$RTF>u233?<$RTF>u305?\x80" },
            { "@PJL ENTER LANGUAGE=PCL\r\nX", "X" },
            // A sequence that breaks off is dropped as far as it goes.
            { "\x1b(s12 X", " X" },
            // Numbers beyond any printer's range are taken as the nearest whole number.
            { "\x1b&k4333333333333333333333333SX\x1b(s-99999999999999999999SY", "XY" },
        },
        Options(Emulation::Pcl));
}

// Text goes into the page in runs; what ends a run (a command, a marker, a control byte, a
// byte of another code page) must neither be lost nor swallow its neighbours.
TEST(PclLanguage, TextAroundCommandsMarkersAndControlBytes)
{
    ExpectTexts(
        {
            { "a<b <$RTF>b c\x7f d", "a<b <$RTF>b c\x7f d" },
            { "AB\x07\x1b(s3BCD\x1b(s0B E", "AB<$RTF>b CD<$RTF>b0  E" },
            { "A \x1b(s3B  B", "A <$RTF>b   B" },
            { "x\x9ay\x1b(10U\x9az", "x\x9ay<$RTF>u220?z" },
        },
        Options(Emulation::Pcl));
    ExpectTexts({ { "A<B\x7f\x1b(s3BC\x01"
                    "D",
                    "A<BCD" } },
        Options(Emulation::Text));
}

TEST(PclLanguage, JobSettingsComeFromBeforeTheFirstText)
{
    const TTextLines lines = Read("\x1b"
                                  "E\x1b&l1o26a2x3H\x1b&l6d66F\x1b&a5L\x1b&l0OText\x1b&l27A",
        Options(Emulation::Pcl));
    JobSettings job;
    job.landscape = false; // the later 0O still comes before the text
    job.paper = "A4";
    job.copies = 2;
    job.paperSource = 3;
    job.formLines = 66;
    job.leftMargin = 36;
    EXPECT_EQ(lines.job, job);
    EXPECT_EQ(lines.Items(0).Text, "<$RTF>sl-240 Text");
    // PJL's copies and duplex count too, also behind a universal exit; the job's own
    // commands after them win.
    struct Pjl
    {
        std::string bytes;
        std::optional<int> copies;
        std::optional<int> duplex;
    };
    const Pjl pjl[] = {
        { "\x1b%-12345X@PJL JOB NAME=\"factuur\"\r\n@PJL SET COPIES = 3\r\n@PJL SET DUPLEX=ON\r\n"
          "@PJL ENTER LANGUAGE=PCL\r\n\x1b"
          "EText",
            3, 1 },
        { "@PJL set qty=2\r\n@PJL SET BINDING=SHORTEDGE\r\n@PJL SET DUPLEX=ON\r\nText", 2, 2 },
        { "@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=SHORTEDGE\r\nText", {}, 2 },
        { "@PJL SET DUPLEX=OFF\r\n@PJL SET COPIES=0\r\nText", {}, 0 },
        { "@PJL SET COPIES=2\r\n@PJL SET DUPLEX=ON\r\n\x1b&l4x0SText", 4, 0 },
        // After the first text it is too late.
        { "Text\r\n@PJL SET COPIES=2\r\n", {}, {} },
    };
    for (const Pjl& c : pjl) {
        const TTextLines read = Read(c.bytes, Options(Emulation::Pcl));
        EXPECT_EQ(read.job.copies, c.copies) << c.bytes;
        EXPECT_EQ(read.job.duplex, c.duplex) << c.bytes;
        ASSERT_GT(read.Count(), 0) << c.bytes;
        EXPECT_EQ(read.Items(0).Text.find("PJL"), std::string::npos) << c.bytes;
    }
    // A page length counts where no text length is given.
    EXPECT_EQ(Read("\x1b&l66PText", Options(Emulation::Pcl)).job.formLines, 66);
    EXPECT_EQ(Read("\x1b&l8d60p88FText", Options(Emulation::Pcl)).job.formLines, 66);
}

TEST(EscpLanguage, SequencesAndTheirEffect)
{
    const std::string six = "<$RTF>sl-240 ";
    ExpectTexts(
        {
            { "\x1b@\x1b"
              "EBold\x1b"
              "F plain",
                "<$RTF>b " + six + "Bold<$RTF>b0  plain" },
            { "\x1bGX\x1bHY", "<$RTF>b " + six + "X<$RTF>b0 Y" },
            { "\x1b"
              "4X\x1b"
              "5Y",
                "<$RTF>i " + six + "X<$RTF>i0 Y" },
            { "\x1b-\x01X\x1b-0Y", "<$RTF>ul " + six + "X<$RTF>ulnone Y" },
            { "\x1bMX\x1bgY\x1bPZ", "<$RTF>fs18 " + six + "X<$RTF>fs15 Y<$RTF>fs22 Z" },
            { "\x0fX\x12Y", "<$RTF>charscalex58 " + six + "X<$RTF>charscalex100 Y" },
            { "\x1b\x0fX\x1bW1Y\x1bW0\x12Z",
                "<$RTF>charscalex58 " + six + "X<$RTF>charscalex117 Y<$RTF>charscalex100 Z" },
            { "\x0eWide\r\nN", "<$RTF>charscalex200 " + six + "Wide\r\n<$RTF>charscalex100 N" },
            { "\x1b!\x89X", "<$RTF>b <$RTF>ul <$RTF>fs18 " + six + "X" },
            { "\x1b"
              "0X\x1b"
              "3\x24Y\x1b"
              "A\x0cZ",
                "<$RTF>sl-180 X<$RTF>sl-288 YZ" },
            // ESC J feeds the paper once: the line ends, that far below the one before.
            { "A\x1bJ\x24"
              "B",
                six + "A<$RTF>sl-288 \r\n<$RTF>sl-240 B" },
            { "\x1bS\x00X\x1bS1Y\x1bTZ"s, "<$RTF>super " + six + "X<$RTF>sub Y<$RTF>nosupersub Z" },
            { "\x1bt\x01\xc9\xcd", six + "<$RTF>u9556?<$RTF>u9552?" },
            { "\x1b(t\x03\x00\x01\x03\x00\xd5"s, six + "<$RTF>u305?" },
            // Graphics and barcodes go by their length, whatever bytes they hold.
            { std::string("\x1b*\x00\x03\x00\r\n\fX", 9), six + "X" },
            { std::string("\x1b*\x27\x02\x00\x0c\x0c\x0c\x0a\x0a\x0aX", 12), six + "X" },
            { std::string("\x1bK\x02\x00\x0c\x0cX", 7), six + "X" },
            { std::string("\x1b(B\x05\x00\x0c\x0d\x0a\x1b\x1bX", 11), six + "X" },
            // ESC ? gives ESC K a 24-dot mode: three bytes a column.
            { "\x1b?K\x27\x1bK\x01\x00"
              "ABCX"s,
                six + "X" },
            { "\x1b+\x48X\x1bX\x00\x41\x42Y\x1b%\x41Z"s, "<$RTF>sl-288 XYZ" },
            // Blanks are as wide as the characters around them and underlined with them;
            // at the end of a line they stay plain.
            { "AB\x1bW1  CD", six + "AB<$RTF>charscalex200   CD" },
            { "AB\x0f  CD", six + "AB<$RTF>charscalex58   CD" },
            { "A\x1b-1   \x1b-0B", six + "A<$RTF>ul    <$RTF>ulnone B" },
            { "X\x1bW1   \r\nY", six + "X   \r\n<$RTF>charscalex200 Y" },
            // Other commands go with their parameters.
            { "\x1b"
              "D\x08\x10\x00\x1bx\x01\x1b$\x10\x00\x07\x08X"s,
                six + "X" },
        },
        Options(Emulation::EscP));
    EXPECT_EQ(Read("\x1b"
                   "C\x42Text",
                  Options(Emulation::EscP))
                  .job.formLines,
        66);
    EXPECT_EQ(Read(std::string("\x1b"
                               "C\x00\x0bText",
                       5),
                  Options(Emulation::EscP))
                  .job.formLines,
        66);
    EXPECT_EQ(Read("\x1b"
                   "0\x1b"
                   "C\x58Text",
                  Options(Emulation::EscP))
                  .job.formLines,
        66);
}

TEST(EscpLanguage, Escp2RasterAndRemoteModeAreSkippedInPiecesOfAnySize)
{
    const std::string raster[] = {
        // Uncompressed: 2 rows of 16 dots.
        std::string("\x1b.\x00\x0a\x0a\x02\x10\x00\r\n\f\x1b", 12),
        // Run-length: 4 bytes repeated, then 2 literal and 2 repeated.
        std::string("\x1b.\x01\x0a\x0a\x02\x10\x00\xfd\x0c", 10),
        std::string("\x1b.\x01\x0a\x0a\x02\x10\x00\x01\x0d\x0a\xff\x1b", 13),
        // The job language of Epson's drivers, then graphics mode, microweave, unit and
        // the settings of remote mode.
        std::string("\x1b\x01@EJL 1284.4\n@EJL     \n\x1b@"),
        std::string("\x1b(G\x01\x00\x01\x1b(i\x01\x00\x01\x1b(U\x01\x00\x0a", 18),
        std::string("\x1b(R\x08\x00\x00REMOTE1SN\x03\x00\x00\x41\x0a\x1b\x00\x00\x00", 24),
    };
    for (const std::string& data : raster) {
        const std::string bytes = "A" + data + "B\r\nC";
        for (std::size_t piece : { bytes.size(), std::size_t(1), std::size_t(3) }) {
            TTextLines lines;
            MemoryEscapeTable table;
            SpoolTextReader reader(lines, table.store(), Options(Emulation::EscP));
            for (std::size_t pos = 0; pos < bytes.size(); pos += piece)
                reader.add(std::string_view(bytes).substr(pos, piece));
            reader.finish();
            ASSERT_EQ(lines.Count(), 1) << piece;
            EXPECT_EQ(lines.Items(0).Text, "<$RTF>sl-240 AB\r\nC") << piece << " " << bytes;
        }
    }
}

TEST(PlainTextLanguage, ControlCodesAreDropped)
{
    ExpectTexts(
        { { "\x1b(s3BA\x07\x1b&l1OB\tC\x7f\x9a", "AB\tC<$RTF>u220?" } }, Options(Emulation::Text, 437));
}

TEST(PlainTextLanguage, LinesPerPageSetTheLinePitchOnEveryPage)
{
    DosTextOptions options = Options(Emulation::Text);
    options.linesPerPage = 72;
    const TTextLines lines = Read("A\r\n   \r\nB\fC", options);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Items(0).Text, "<$RTF>sl-240 A\r\n   \r\nB");
    EXPECT_EQ(lines.Items(1).Text, "<$RTF>sl-240 C");
}
