#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "engine/SlotJobRequest.h"
#include "output/FormattedPrinter.h"
#include "platform/PrintSpooler.h"
#include "support/BarcodeScan.h"
#include "support/EscpBarcodeSheet.h"
#include "support/EscpInvoice.h"
#include "support/JobValues.h"
#include "support/PclFormOverlay.h"
#include "support/PclHpglChart.h"
#include "support/PclInvoice.h"
#include "support/PdfTools.h"
#include "support/TestServices.h"

#include <QFile>
#include <QRegularExpression>
#include <QtMath>

#include <gtest/gtest.h>

#include <numeric>

using namespace quillmar::core;
using namespace quillmar::output;
using namespace quillmar::engine;

namespace {

struct SlotSettings
{
    QString paper;
    QString orientation;
    double fontSize = 11;
    int codePage = 1252;
    QString emulation = QStringLiteral("PCL");
    int linesPerPage = 0;
};

// Writes a sample of examples/dos as a PDF file through a "PDF-bestand" slot with the
// settings; answers the PDF file's path.
QString SamplePdf(TestServices& t, const QString& sample, const SlotSettings& settings)
{
    const QByteArray bytes = ExampleFile(QStringLiteral("dos/") + sample);
    EXPECT_FALSE(bytes.isEmpty()) << "QUILLMAR_SOURCE_DIR must name the source tree";
    SpoolerSlot& slot = *t.settings.slot(2);
    slot.setOutputMode(OutputMode::Pdf);
    slot.setPdfFolder(t.dir.path());
    slot.setPaper(settings.paper);
    slot.setOrientation(settings.orientation);
    slot.setFontName(QStringLiteral("Courier New"));
    slot.setFontSize(settings.fontSize);
    slot.setCodePage(settings.codePage);
    slot.setEmulation(settings.emulation);
    slot.setLinesPerPage(settings.linesPerPage);
    const QString spool = t.dir.write(sample, bytes);
    EXPECT_TRUE(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spool, t.ports()));
    return PdfFileName(SlotPdfFolder(t.settings, 2), spool);
}

// An ESC/P job written as a PDF through slot 2, in Courier New unless the slot's own font.
QString EscpJobPdf(TestServices& t, const QString& name, const QByteArray& job, bool courier = true)
{
    SpoolerSlot& slot = *t.settings.slot(2);
    slot.setOutputMode(OutputMode::Pdf);
    slot.setPdfFolder(t.dir.path());
    if (courier)
        slot.setFontName(QStringLiteral("Courier New"));
    slot.setEmulation(QStringLiteral("ESCP"));
    const QString spool = t.dir.write(name, job);
    EXPECT_TRUE(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), spool, t.ports()));
    return PdfFileName(SlotPdfFolder(t.settings, 2), spool);
}

// The text with every run of blanks as one blank: pdftotext sets out columns by estimate.
QString Words(const QString& text)
{
    return QString(text).replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
}

bool PageSizeIs(const QString& pdf, int width, int height)
{
    const QSizeF size = PdfTools::pageSize(pdf);
    return qRound(size.width()) == width && qRound(size.height()) == height;
}

// The longest run of dark pixels along one column (or row) of the picture.
int LongestRun(const QImage& image, bool vertical)
{
    int longest = 0;
    const int lines = vertical ? image.width() : image.height();
    const int length = vertical ? image.height() : image.width();
    for (int i = 0; i < lines; ++i) {
        int run = 0;
        for (int j = 0; j < length; ++j) {
            const int grey = qGray(vertical ? image.pixel(i, j) : image.pixel(j, i));
            run = grey < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

TEST(DosSamples, Cp437InvoiceHasItsAccentsAndABoxWhoseLinesJoin)
{
    TestServices t;
    // 60 lines to the sheet: a line pitch the font's glyphs were not made for.
    const QString pdf = SamplePdf(t, QStringLiteral("SPINV437.TXT"),
        { QStringLiteral("A4"), QStringLiteral("Staand"), 11, 437, QStringLiteral("PCL"), 60 });
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    const QString text = Words(PdfTools::text(pdf));
    for (const char* expected : { "Café Müller & Söhne", "Rue de l'Église 12, Genève",
             "Åsa Ñúñez, Dürerstraße", "╔════╤═════", "║ 4 │ Piñata (groß) │", "╚═══", "¡gracias!" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // The double line down the left side runs unbroken from the middle of the top corner to
    // the middle of the bottom one, nine lines below,
    // and the top line from corner to corner; 2 pixels to the point.
    const QImage page = PdfTools::render(pdf, 1, 144);
    ASSERT_FALSE(page.isNull());
    const double pitch = (841.89 - 36) / 60;
    EXPECT_GE(LongestRun(page, true), static_cast<int>(2 * (9 * pitch - 1)));
    EXPECT_GE(LongestRun(page, false), static_cast<int>(2 * 51 * 6.6));
}

TEST(DosSamples, Cp850LetterReadsAsWritten)
{
    TestServices t;
    const QString pdf = SamplePdf(
        t, QStringLiteral("SPLET850.TXT"), { QStringLiteral("A4"), QStringLiteral("Staand"), 11, 850 });
    const QString text = Words(PdfTools::text(pdf));
    for (const char* expected :
        { "Kraków", "Señora Inês Gonçalves", "(Ø 30 mm, 12 × 5 stuks)", "Århus", "¿preguntas? Écrivez-nous à",
            "Smörgåsbord, crème fraîche, naïve façade, øl, Straße", "Jürgen Øberg" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST(DosSamples, EscpCondensedReportFitsItsColumnsAndPages)
{
    TestServices t;
    const QString pdf = SamplePdf(t, QStringLiteral("SPESCP01.TXT"),
        { QStringLiteral("Letter"), QStringLiteral("Staand"), 12, 437, QStringLiteral("ESCP") });
    // ESC C 66: each DOS page of 66 lines is one sheet.
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(PageSizeIs(pdf, 612, 792));
    EXPECT_TRUE(PdfTools::fonts(pdf).contains(QStringLiteral("LiberationMono-Bold")));
    const QString text = PdfTools::text(pdf);
    EXPECT_FALSE(text.contains(QLatin1Char('@')));
    EXPECT_FALSE(text.contains(QStringLiteral("EVOORRAAD")));
    // 136 condensed columns fit the line: a row's first and last column share a line.
    bool wholeRow = false;
    for (const QString& line : text.split(QLatin1Char('\n')))
        wholeRow = wholeRow
            || (line.contains(QStringLiteral("A10000")) && line.contains(QStringLiteral("BIJBESTELLEN")));
    EXPECT_TRUE(wholeRow) << text.toStdString();
    EXPECT_TRUE(PdfTools::text(pdf, 2, 2).contains(QStringLiteral("Pagina 2")));
}

TEST(DosSamples, PclJobTurnsItsPageAndDropsItsCodes)
{
    TestServices t;
    // The slot says portrait; the job asks for A4 landscape.
    const QString pdf
        = SamplePdf(t, QStringLiteral("SPPCL01.TXT"), { QStringLiteral("Letter"), QStringLiteral("Staand") });
    EXPECT_TRUE(PageSizeIs(pdf, 842, 595));
    EXPECT_TRUE(PdfTools::fonts(pdf).contains(QStringLiteral("LiberationMono-Bold")));
    const QString text = Words(PdfTools::text(pdf));
    for (const char* expected : { "MAANDRAPPORT VERKOOP", "┌──────────────┬", "│ Noord │ 1.234.500 │",
             "Opgesteld door de afdeling Verkoop", "Einde rapport" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    for (const char* stray : { "&l", "(s", "*c", "10U", "&a" })
        EXPECT_FALSE(text.contains(QString::fromUtf8(stray))) << stray;
}

TEST(DosSamples, ReportOf66LinesAPageTakesOneSheetAPage)
{
    TestServices t;
    const QString pdf = SamplePdf(t, QStringLiteral("SP66LINE.TXT"),
        { QStringLiteral("A4"), QStringLiteral("Staand"), 11, 1252, QStringLiteral("PCL"), 66 });
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfTools::text(pdf, page, page);
        EXPECT_TRUE(text.contains(QStringLiteral("PAGINA %1").arg(page))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("-- einde pagina %1 --").arg(page))) << page;
    }
}

namespace {

// Pixels of the page rendered at 2 pixels to the point that lie in the area (points).
std::vector<int> GreysIn(const QImage& page, const PclInvoice::Area& area)
{
    std::vector<int> greys;
    for (int y = qCeil(2 * area.y); y < qFloor(2 * (area.y + area.height)); ++y)
        for (int x = qCeil(2 * area.x); x < qFloor(2 * (area.x + area.width)); ++x)
            greys.push_back(qGray(page.pixel(x, y)));
    return greys;
}

double DarkShare(const std::vector<int>& greys)
{
    const auto dark = std::count_if(greys.begin(), greys.end(), [](int g) { return g < 128; });
    return greys.empty() ? 0 : static_cast<double>(dark) / static_cast<double>(greys.size());
}

constexpr double HalfMillimetre = 72 / 25.4 / 2;

// Every word on the page where the job put it: its left edge within half a millimetre, its
// baseline inside its box, and with `tight` no lower than the descenders reach.
void ExpectPlaced(const QString& pdf, int page, const std::vector<PclInvoice::Placed>& words, bool tight)
{
    for (const PclInvoice::Placed& placed : words) {
        SCOPED_TRACE(QStringLiteral("page %1, %2").arg(page).arg(placed.word).toStdString());
        const QRectF box = PdfTools::word(pdf, page, placed.word);
        ASSERT_FALSE(box.isNull()) << PdfTools::text(pdf).toStdString();
        EXPECT_NEAR(box.left(), placed.x, HalfMillimetre);
        EXPECT_LT(box.top(), placed.y);
        EXPECT_GE(box.bottom(), placed.y);
        if (tight) {
            EXPECT_LT(box.bottom(), placed.y + 0.3 * box.height());
        }
    }
}

// Whether the sample of examples/dos is the job that its generator writes;
// QUILLMAR_WRITE_SAMPLES=1 writes the sample anew first.
bool IsGeneratedSample(const QString& name, const QByteArray& generated)
{
    if (qEnvironmentVariableIsSet("QUILLMAR_WRITE_SAMPLES")) {
        QFile sample(qEnvironmentVariable("QUILLMAR_SOURCE_DIR") + QStringLiteral("/examples/dos/") + name);
        if (!sample.open(QIODevice::WriteOnly) || sample.write(generated) != generated.size())
            return false;
    }
    return ExampleFile(QStringLiteral("dos/") + name) == generated;
}

} // namespace

TEST(DosSamples, PclInvoicePlacedByCursorCommandsComesOutWhereTheJobPutIt)
{
    const PclInvoice::Invoice invoice = PclInvoice::Make();
    ASSERT_TRUE(IsGeneratedSample(QStringLiteral("SPPCL02.TXT"), invoice.bytes));

    TestServices t;
    const QString pdf
        = SamplePdf(t, QStringLiteral("SPPCL02.TXT"), { QStringLiteral("A4"), QStringLiteral("Staand") });
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(PageSizeIs(pdf, 595, 842));
    // Every word is a word of its own, where the job put it: quantity, price and amount
    // apart, each in its column. pdftotext boxes words from the baseline down by the
    // font's descent, a fifth of the size here at most.
    ExpectPlaced(pdf, 1, invoice.words, true);
    const QString text = Words(PdfTools::text(pdf));
    for (const char* line : { "12 Tarwebloem type 550 4,35 52,20", "Quillmar Handel B.V.", "Totaal 136,65" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

    // The rules, the shaded heading, the stamp's cross-hatching and the logo show.
    const QImage page = PdfTools::render(pdf, 1, 144);
    ASSERT_FALSE(page.isNull());
    for (PclInvoice::Area rule : invoice.blackRules) {
        // Rules of three dots of 300 take a pixel or two: the darkest one counts.
        rule.x -= 1;
        rule.y -= 1;
        rule.width += 2;
        rule.height += 2;
        const std::vector<int> greys = GreysIn(page, rule);
        ASSERT_FALSE(greys.empty());
        EXPECT_LT(*std::min_element(greys.begin(), greys.end()), 100) << rule.x << " " << rule.y;
    }
    // Between the heading's first word and the first column rule: only the shade.
    PclInvoice::Area shade = invoice.shadedHeading;
    shade.x += 60;
    shade.width = 20;
    shade.y += 3;
    shade.height -= 6;
    const std::vector<int> greys = GreysIn(page, shade);
    ASSERT_FALSE(greys.empty());
    const double mean = std::accumulate(greys.begin(), greys.end(), 0.0) / static_cast<double>(greys.size());
    EXPECT_GT(mean, 190);
    EXPECT_LT(mean, 250);
    PclInvoice::Area stamp = invoice.hatchedStamp;
    stamp.width = 40; // left of its word
    const double hatched = DarkShare(GreysIn(page, stamp));
    EXPECT_GT(hatched, 0.1);
    EXPECT_LT(hatched, 0.7);
    const double logo = DarkShare(GreysIn(page, invoice.logo));
    EXPECT_GT(logo, 0.2);
    EXPECT_LT(logo, 0.8);
    // The logo's ring is round: its middle is paper.
    const QPointF ringMiddle = 2 * (QPointF(invoice.logo.x, invoice.logo.y) + QPointF(32, 32) * 72 / 150);
    EXPECT_GT(qGray(page.pixel(ringMiddle.toPoint())), 200);
}

TEST(DosSamples, PclFormOverlayDrawsItsFormOnEveryPageUnderTheData)
{
    const PclFormOverlay::Form form = PclFormOverlay::Make();
    ASSERT_TRUE(IsGeneratedSample(QStringLiteral("SPFORM01.TXT"), form.bytes));

    TestServices t;
    const QString pdf
        = SamplePdf(t, QStringLiteral("SPFORM01.TXT"), { QStringLiteral("A4"), QStringLiteral("Staand") });
    ASSERT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    for (int page = 1; page <= 3; ++page) {
        std::vector<PclInvoice::Placed> words = form.formWords;
        words.insert(words.end(), form.pageWords[page - 1].begin(), form.pageWords[page - 1].end());
        ExpectPlaced(pdf, page, words, false);
        const QImage image = PdfTools::render(pdf, page, 144);
        ASSERT_FALSE(image.isNull());
        for (const PclInvoice::Area& rule : form.rules)
            EXPECT_GT(DarkShare(GreysIn(image, rule)), 0.9) << page;
        // The band's own pattern: a diagonal dot in every eight, neither solid nor blank
        // (its dots are finer than the pixels: their ink is measured as grey).
        const PclInvoice::Area band = form.band;
        const std::vector<int> greys = GreysIn(image, { band.x + 200, band.y + 2, 150, band.height - 4 });
        const double ink = std::accumulate(greys.begin(), greys.end(), 0.0, [](double sum, int g) {
            return sum + (255 - g) / 255.0;
        }) / static_cast<double>(greys.size());
        EXPECT_LT(ink, form.bandInk * 1.6) << page;
        EXPECT_GT(ink, form.bandInk * 0.6) << page;
    }
}

namespace {

// The darkest pixel within a point of where a page rendered at 2 pixels to the point has
// the point (in points).
int DarkestNear(const QImage& page, QPointF point)
{
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            darkest = std::min(
                darkest, qGray(page.pixel(qRound(2 * point.x()) + dx, qRound(2 * point.y()) + dy)));
    return darkest;
}

} // namespace

TEST(DosSamples, PclPageWithAnHpglDrawingShowsItsLinesAndKeepsItsLabelsAsText)
{
    const PclHpglChart::Chart chart = PclHpglChart::Make();
    ASSERT_TRUE(IsGeneratedSample(QStringLiteral("SPPCL03.TXT"), chart.bytes));

    TestServices t;
    QString notes;
    QString pdf;
    {
        const JobNotes gathered;
        pdf = SamplePdf(t, QStringLiteral("SPPCL03.TXT"), { QStringLiteral("A4"), QStringLiteral("Staand") });
        notes = gathered.joined();
    }
    EXPECT_TRUE(notes.isEmpty()) << notes.toStdString();
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // The labels are words of the page, where the pen stood, like the PCL text around them.
    ExpectPlaced(pdf, 1, chart.words, true);

    const QImage page = PdfTools::render(pdf, 1, 144);
    ASSERT_FALSE(page.isNull());
    // Every line is drawn all along: the frame, the axes and the chart's polyline.
    for (const PclHpglChart::Line& line : chart.lines)
        for (const double share : { 0.1, 0.3, 0.5, 0.7, 0.9 }) {
            const QPointF point = line.from + share * (line.to - line.from);
            EXPECT_LT(DarkestNear(page, point), 100) << point.x() << " " << point.y();
        }
    // Between the lines the paper stays white: inside the chart's frame, away from its
    // contents, and outside it.
    for (const QPointF& paper : { QPointF(chart.lines[0].from + QPointF(12, -12)), chart.circleCentre,
             QPointF(chart.lines[0].from + QPointF(-12, 12)) })
        EXPECT_GT(DarkestNear(page, paper), 200) << paper.x() << " " << paper.y();
    // The circle is round.
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const double angle = qDegreesToRadians(static_cast<double>(degrees));
        const QPointF point
            = chart.circleCentre + chart.circleRadius * QPointF(std::cos(angle), std::sin(angle));
        EXPECT_LT(DarkestNear(page, point), 100) << degrees;
    }
    // The legend is a 30 % shade.
    PclInvoice::Area legend = chart.legend;
    legend.x += 2;
    legend.y += 2;
    legend.width -= 4;
    legend.height -= 4;
    const std::vector<int> greys = GreysIn(page, legend);
    ASSERT_FALSE(greys.empty());
    const double mean = std::accumulate(greys.begin(), greys.end(), 0.0) / static_cast<double>(greys.size());
    EXPECT_NEAR(mean, 255 * (100 - chart.legendLevel) / 100.0, 12);
}

TEST(DosSamples, PclJobThatCannotBeDrawnWhollySaysWhatWasLeftOut)
{
    TestServices t;
    SpoolerSlot& slot = *t.settings.slot(2);
    slot.setOutputMode(OutputMode::Pdf);
    slot.setPdfFolder(t.dir.path());
    // Raster graphics alone (a scope's screen dump) print; a downloaded font is named.
    const QByteArray graphics = "\x1b"
                                "E\x1b*t75R\x1b*r1A\x1b*b0M\x1b*b8W"
        + QByteArray(8, '\xFF') + "\x1b*rB\f";
    QByteArray job = "\x1b"
                     "E\x1b)s4W\x01\x02\x03\x04\x1b*p300x300YBarcode";
    for (int i = 0; i < 40; ++i)
        job += "\x1b*b8W" + QByteArray(8, '\xFF');
    job += "\x1b*rB\f";
    const QString plain = t.dir.write(QStringLiteral("SPGRAPH.PRN"), graphics + job);
    QString notes;
    {
        const JobNotes gathered;
        EXPECT_TRUE(PrintFormatted(t.job(2, QString(), OutputMode::Pdf), plain, t.ports()));
        notes = gathered.joined();
    }
    EXPECT_TRUE(notes.contains(QStringLiteral("soft fonts"))) << notes.toStdString();
    const QString pdf = PdfFileName(SlotPdfFolder(t.settings, 2), plain);
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_GT(PdfTools::ink(pdf, 1), 0.0);
    EXPECT_GT(PdfTools::ink(pdf, 2), 0.0);
    EXPECT_TRUE(PdfTools::drawingErrors(pdf).isEmpty()) << PdfTools::drawingErrors(pdf).toStdString();
}

TEST(DosSamples, EscpInvoicePlacedByPositionsComesOutWhereTheJobPutItWithItsLogo)
{
    const PclInvoice::Invoice invoice = EscpInvoice::Make();
    ASSERT_TRUE(IsGeneratedSample(QStringLiteral("SPESCP02.TXT"), invoice.bytes));

    TestServices t;
    SlotSettings settings { QStringLiteral("A4"), QStringLiteral("Staand") };
    settings.emulation = QStringLiteral("ESCP");
    const QString pdf = SamplePdf(t, QStringLiteral("SPESCP02.TXT"), settings);
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // Columns placed by ESC $ stay apart, each word where the job put it.
    ExpectPlaced(pdf, 1, invoice.words, false);
    const QString text = Words(PdfTools::text(pdf));
    for (const char* line : { "Subtotaal 402,35", "12 Tarwebloem type 550 4,35 52,20", "Totaal 486,84" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

    // The logo shows, and its ring is round: its middle is paper.
    const QImage page = PdfTools::render(pdf, 1, 144);
    ASSERT_FALSE(page.isNull());
    const double logo = DarkShare(GreysIn(page, invoice.logo));
    EXPECT_GT(logo, 0.15);
    EXPECT_LT(logo, 0.8);
    const QPointF ringMiddle = 2 * (QPointF(invoice.logo.x, invoice.logo.y) + QPointF(24, 24) * 72 / 180);
    EXPECT_GT(qGray(page.pixel(ringMiddle.toPoint())), 200);
    const QPointF onRing = 2 * (QPointF(invoice.logo.x, invoice.logo.y) + QPointF(24, 5.5) * 72 / 180);
    EXPECT_LT(qGray(page.pixel(onRing.toPoint())), 100);
}

TEST(DosSamples, EscpDoubleHeightScriptsAndProportionalTextSitWhereThePrinterPutsThem)
{
    // Words an inch apart on the second line (baseline 44 points from the top; the first
    // line is never doubled): normal, double height, superscript, subscript; then
    // proportional text and a fixed-pitch word placed behind it.
    const auto bytes = [](const auto& literal) { return QByteArray(literal, sizeof literal - 1); };
    const QByteArray job = bytes("\x1b@\r\nNormaal\x1b$\x3c\x00\x1bw\x01Hoog\x1bw\x00"
                                 "\x1b$\x78\x00\x1bS\x00"
                                 "Boven\x1bT\x1b$\xb4\x00\x1bS\x01Onder\x1bT\r\n\r\n"
                                 "\x1bp\x01iiiiiiii MMMMMMMM\x1bp\x00\x1b$\xf0\x00Vast\f");
    TestServices t;
    const QString pdf = EscpJobPdf(t, QStringLiteral("SPHOOG.PRN"), job);
    const QRectF normal = PdfTools::word(pdf, 1, QStringLiteral("Normaal"));
    ASSERT_FALSE(normal.isNull()) << PdfTools::text(pdf).toStdString();
    constexpr double Baseline = 44;
    // Each word's reach above and below its baseline against the normal word's: the
    // boxes come from one face, so they scale with the size.
    const auto expectSized = [&](const QString& word, double x, double baseline, double scale) {
        const QRectF box = PdfTools::word(pdf, 1, word);
        ASSERT_FALSE(box.isNull()) << word.toStdString();
        EXPECT_NEAR(box.left(), x, HalfMillimetre) << word.toStdString();
        EXPECT_NEAR((baseline - box.top()) / (Baseline - normal.top()), scale, 0.05) << word.toStdString();
        EXPECT_NEAR((box.bottom() - baseline) / (normal.bottom() - Baseline), scale, 0.05)
            << word.toStdString();
    };
    expectSized(QStringLiteral("Normaal"), 9, Baseline, 1);
    // Double height grows upward from the baseline; every character keeps its column.
    expectSized(QStringLiteral("Hoog"), 9 + 72, Baseline, 2);
    EXPECT_NEAR(PdfTools::word(pdf, 1, QStringLiteral("Hoog")).width(), 4 * 7.2, HalfMillimetre);
    // Super- and subscript: two thirds of the cell of 24/180 inch, at its top or bottom,
    // each character two thirds as wide at the start of its column.
    expectSized(QStringLiteral("Boven"), 9 + 144, 36 + 8 * 2.0 / 3, 2.0 / 3);
    expectSized(QStringLiteral("Onder"), 9 + 216, 36 + 9.6 - 1.6 * 2.0 / 3, 2.0 / 3);
    EXPECT_NEAR(PdfTools::word(pdf, 1, QStringLiteral("Onder")).width(), 4 * 7.2 + 4.8, HalfMillimetre);
    // Proportional characters take their own widths; the head goes on from there.
    const QRectF thin = PdfTools::word(pdf, 1, QStringLiteral("iiiiiiii"));
    const QRectF wide = PdfTools::word(pdf, 1, QStringLiteral("MMMMMMMM"));
    ASSERT_FALSE(thin.isNull() || wide.isNull()) << PdfTools::text(pdf).toStdString();
    EXPECT_NEAR(thin.left(), 9, HalfMillimetre);
    EXPECT_LT(thin.width() * 2.5, wide.width());
    EXPECT_NEAR(PdfTools::word(pdf, 1, QStringLiteral("Vast")).left(), 9 + 288, HalfMillimetre);
}

TEST(DosSamples, EscpDoubleHeightWithoutAnyPositionPrintsTwiceAsHigh)
{
    // No position, no graphics: double height alone takes the job to the printer's way
    // of drawing.
    const QByteArray job("Kop\r\n\x1bw\x01Hoog\x1bw\x00\r\nregel\r\n\f", 25);
    TestServices t;
    const QString pdf = EscpJobPdf(t, QStringLiteral("SPKOP.PRN"), job);
    const QRectF normal = PdfTools::word(pdf, 1, QStringLiteral("Kop"));
    const QRectF high = PdfTools::word(pdf, 1, QStringLiteral("Hoog"));
    ASSERT_FALSE(normal.isNull() || high.isNull()) << PdfTools::text(pdf).toStdString();
    EXPECT_NEAR(high.height() / normal.height(), 2, 0.1);
    EXPECT_NEAR(high.left(), normal.left(), HalfMillimetre);
}

TEST(DosSamples, EscpBarcodeSheetScansAsItsDataWithSearchableLines)
{
    const EscpBarcodeSheet::Sheet sheet = EscpBarcodeSheet::Make();
    ASSERT_TRUE(IsGeneratedSample(QStringLiteral("SPBARC01.TXT"), sheet.bytes));

    TestServices t;
    SlotSettings settings { QStringLiteral("A4"), QStringLiteral("Staand") };
    settings.emulation = QStringLiteral("ESCP");
    const QString pdf = SamplePdf(t, QStringLiteral("SPBARC01.TXT"), settings);
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    for (const PclInvoice::Placed& label : sheet.labels) {
        const QRectF box = PdfTools::word(pdf, 1, label.word);
        ASSERT_FALSE(box.isNull()) << label.word.toStdString() << "\n" << PdfTools::text(pdf).toStdString();
        EXPECT_NEAR(box.left(), label.x, HalfMillimetre) << label.word.toStdString();
        EXPECT_LT(box.top(), label.y) << label.word.toStdString();
        EXPECT_GE(box.bottom(), label.y) << label.word.toStdString();
    }
    // The human-readable lines are text; the bars are vector fills a scanner reads.
    const QString text = Words(PdfTools::text(pdf));
    for (const QString& line : sheet.readable)
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    const QImage page = PdfTools::render(pdf, 1, 144);
    ASSERT_FALSE(page.isNull());
    const double postnet = DarkShare(GreysIn(page, sheet.postnet));
    EXPECT_GT(postnet, 0.2);
    EXPECT_LT(postnet, 0.6);
    if (!CanScanBarcodes())
        GTEST_SKIP() << "zbarimg (zbar-tools) is missing: scripts/install-deps installs it";
    QStringList scanned = ScannedBarcodes(PdfTools::render(pdf, 1, 300));
    QStringList expected = sheet.scanned;
    scanned.sort();
    expected.sort();
    EXPECT_EQ(scanned, expected);
}

TEST(DosSamples, Escp2RasterPagePrintsItsPictureAndItsTextOnOneSheet)
{
    // A driver's page: remote mode, 360 dots to the inch, a black bar of 720 x 90 dots in
    // run-length rows an inch below the top, then two lines of text below it.
    const auto bytes = [](const auto& literal) { return QByteArray(literal, sizeof literal - 1); };
    QByteArray job = bytes("\x1b@\x1b(G\x01\x00\x01\x1b(U\x01\x00\x0a\x1b(V\x02\x00\x68\x01");
    for (int band = 0; band < 90 / 18; ++band) {
        job += bytes("\x1b.\x01\x0a\x0a\x12\xd0\x02");
        for (int row = 0; row < 18; ++row)
            job += bytes("\xa7\xff"); // 90 bytes of black
        job += bytes("\r\x1b(v\x02\x00\x12\x00");
    }
    job += bytes("\r\x1b(v\x02\x00\x78\x00Onder de balk\r\nTweede regel\f");
    TestServices t;
    const QString pdf = EscpJobPdf(t, QStringLiteral("SPRAST.PRN"), job, false);
    EXPECT_EQ(PdfTools::infoValue(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // Only the text: no raster byte became a character.
    EXPECT_EQ(Words(PdfTools::text(pdf)).simplified(), QStringLiteral("Onder de balk Tweede regel"));
    const QRectF below = PdfTools::word(pdf, 1, QStringLiteral("Onder"));
    EXPECT_NEAR(below.left(), 9, HalfMillimetre);
    // The bar: 2 by 0.25 inch, its top an inch below the printable area's top.
    const QImage page = PdfTools::render(pdf, 1, 144);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(DarkShare(GreysIn(page, { 9 + 2, 24 + 72 + 2, 144 - 4, 18 - 4 })), 0.95);
    EXPECT_LT(DarkShare(GreysIn(page, { 9 + 150, 24 + 72, 40, 18 })), 0.05);
}
