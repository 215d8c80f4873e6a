/*
 * Checks the barcode encoder's check digits and symbol widths for each symbology, then draws
 * symbols and has zbarimg read them back, and checks the ESC/P2 barcode parameter reader.
 * EncodeBarcode returns a symbol whose widths, counted in modules, alternate bar and space
 * starting with a bar. The symbol also carries its text with any check digit. An empty result
 * means the data was refused.
 */
#include "output/Barcodes.h"

#include "support/BarcodeScan.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

using namespace quillmar::output;

using namespace std::string_literals;

namespace {

// The symbol drawn at 3 pixels to the module with quiet zones, as a scanner would see it.
QImage Drawn(const BarcodeSymbol& symbol)
{
    constexpr int Module = 3;
    // Twelve modules of white, 36 pixels, on each side of the bars.
    constexpr int Quiet = 12 * Module;
    QImage image(static_cast<int>(symbol.modules() * Module) + 2 * Quiet, 120, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    double x = Quiet;
    for (std::size_t i = 0; i < symbol.widths.size(); ++i) {
        const double width = symbol.widths[i] * Module;
        // Even indexes are bars and odd ones spaces; bars run from y 20 to 100, with white above
        // and below.
        if (i % 2 == 0)
            painter.fillRect(QRectF(x, 20, width, 80), Qt::black);
        x += width;
    }
    return image;
}

} // namespace

TEST(Barcodes, CheckDigitsOfKnownCodes)
{
    struct Case
    {
        BarcodeType type;
        std::string data;
        bool addCheckDigit;
        std::string text; // empty: refused
    };
    // EAN-13 400638133393: the odd places sum to 20 and the even ones to 23, tripled 69; 89 needs
    // 1 to reach 90, so the check digit is 1. UPC-A triples the odd places instead: 14 × 3 + 16 =
    // 58, check 2. A wrong check digit, a short number or a letter is refused.
    for (const Case& c : std::vector<Case> {
             { BarcodeType::Ean13, "400638133393", false, "4006381333931" },
             { BarcodeType::Ean13, "4006381333931", false, "4006381333931" },
             { BarcodeType::Ean13, "4006381333932", false, "" },
             { BarcodeType::Ean13, "40063813339", false, "" },
             { BarcodeType::Ean13, "40063813339X", false, "" },
             { BarcodeType::UpcA, "03600029145", false, "036000291452" },
             { BarcodeType::UpcA, "036000291453", false, "" },
             { BarcodeType::Ean8, "9638507", false, "96385074" },
             { BarcodeType::Ean8, "96385074", false, "96385074" },
             { BarcodeType::Interleaved2of5, "123456", false, "123456" },
             { BarcodeType::Interleaved2of5, "12345", true, "123457" },
             { BarcodeType::Interleaved2of5, "12345", false, "012345" },
             { BarcodeType::Interleaved2of5, "12a4", false, "" },
             { BarcodeType::Code39, "CODE39", true, "CODE39W" },
             { BarcodeType::Code39, "A-1 $", false, "A-1 $" },
             { BarcodeType::Code39, "lower", false, "" },
             { BarcodeType::Code128, "PJJ123C", false, "PJJ123C" },
             { BarcodeType::Code128, "", false, "" },
             { BarcodeType::Postnet, "12345", false, "123455" },
             { BarcodeType::Postnet, "555551237", false, "5555512372" },
             { BarcodeType::Postnet, "1234", false, "" },
             { BarcodeType::UpcE, "0123456", false, "" },
         }) {
        // Interleaved 2 of 5 12345 weighs 3,1,3,1,3 from the right to 33, check 7; without a check
        // it gets a leading 0 to make the count even. Code 39 CODE39 sums 12+24+13+14+3+9 = 75,
        // and 75 mod 43 = 32, W. POSTNET 12345 sums to 15, so 5 makes 20.
        const auto symbol = EncodeBarcode(c.type, c.data, c.addCheckDigit);
        EXPECT_EQ(symbol ? symbol->text : "", c.text) << c.data;
    }
}

TEST(Barcodes, SymbolsHaveTheirStandardWidths)
{
    struct Case
    {
        BarcodeType type;
        std::string data;
        double modules;
        std::size_t elements;
    };
    // EAN-13 has guards of 3, 5 and 3 modules and elements plus twelve digits of 7 modules and 4
    // elements: 95 and 59; EAN-8 gives 67 and 43 with eight digits. With wide elements of 3
    // modules, an Interleaved 2 of 5 digit is 2 × 3 + 3 = 9, so a pair is 18. The start and stop
    // asterisks bring CODE39 to eight characters.
    for (const Case& c : std::vector<Case> {
             { BarcodeType::Ean13, "400638133393", 95, 59 },
             { BarcodeType::UpcA, "03600029145", 95, 59 },
             { BarcodeType::Ean8, "9638507", 67, 43 },
             // Start 4, three pairs of 18, stop 5.
             { BarcodeType::Interleaved2of5, "123456", 4 + 3 * 18 + 5, 4 + 30 + 3 },
             // Eight characters of 15 and the seven gaps between them.
             { BarcodeType::Code39, "CODE39", 8 * 15 + 7, 8 * 9 + 7 },
             // Start, seven characters, check: 11 each; the stop 13.
             { BarcodeType::Code128, "PJJ123C", 9 * 11 + 13, 9 * 6 + 7 },
             // Code set C: two digits to a character.
             { BarcodeType::Code128, "1234", 4 * 11 + 13, 4 * 6 + 7 },
         }) {
        const auto symbol = EncodeBarcode(c.type, c.data);
        ASSERT_TRUE(symbol) << c.data;
        EXPECT_EQ(symbol->modules(), c.modules) << c.data;
        EXPECT_EQ(symbol->widths.size(), c.elements) << c.data;
    }
    // POSTNET: frame bars, five bars a digit with two of them tall.
    const auto postnet = EncodeBarcode(BarcodeType::Postnet, "12345");
    ASSERT_TRUE(postnet);
    // Six digits, the five given and the check, of five bars each, between two frame bars: 32.
    ASSERT_EQ(postnet->tall.size(), 2u + 6 * 5);
    EXPECT_TRUE(postnet->tall.front() && postnet->tall.back());
    EXPECT_EQ(std::count(postnet->tall.begin(), postnet->tall.end(), true), 2 + 6 * 2);
    // "1" is 00011.
    EXPECT_EQ(std::vector<bool>(postnet->tall.begin() + 1, postnet->tall.begin() + 6),
        (std::vector<bool> { false, false, false, true, true }));
}

TEST(Barcodes, AScannerReadsWhatIsDrawn)
{
    // Skipped rather than failed when zbarimg is missing; the encoding tests above need no
    // scanner.
    if (!CanScanBarcodes())
        GTEST_SKIP() << "zbarimg (zbar-tools) is missing: scripts/install-deps installs it";
    struct Case
    {
        BarcodeType type;
        std::string data;
        bool addCheckDigit;
        const char* scanned;
    };
    // zbarimg reports UPC-A as EAN-13 with a leading 0, and the expected texts include the check
    // digits the encoder appends.
    for (const Case& c : std::vector<Case> {
             { BarcodeType::Ean13, "400638133393", false, "EAN-13:4006381333931" },
             { BarcodeType::Ean13, "871234567890", false, "EAN-13:8712345678906" },
             { BarcodeType::UpcA, "03600029145", false, "EAN-13:0036000291452" },
             { BarcodeType::Ean8, "9638507", false, "EAN-8:96385074" },
             { BarcodeType::Interleaved2of5, "1234567", true, "I2/5:12345670" },
             { BarcodeType::Code39, "CODE-39 $/+%.", false, "CODE-39:CODE-39 $/+%." },
             { BarcodeType::Code39, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", false,
                 "CODE-39:0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
             { BarcodeType::Code128, "PJJ123C", false, "CODE-128:PJJ123C" },
             { BarcodeType::Code128, "Factuur 2024/17 {ok}", false, "CODE-128:Factuur 2024/17 {ok}" },
             { BarcodeType::Code128, "20241217", false, "CODE-128:20241217" },
         }) {
        const auto symbol = EncodeBarcode(c.type, c.data, c.addCheckDigit);
        ASSERT_TRUE(symbol) << c.data;
        // Exactly one symbol must be read, with the expected type and text.
        EXPECT_EQ(ScannedBarcodes(Drawn(*symbol)), QStringList { QString::fromLatin1(c.scanned) }) << c.data;
    }
}

TEST(Barcodes, TheCode128TableHoldsDistinctPatternsOfElevenModules)
{
    // Every data value once, as set C digits pairs 00 to 99 and set B characters.
    std::set<std::vector<double>> patterns;
    std::string digits;
    // 100 + i keeps the leading zero: substr(1) of 107 is 07, so the digits run 00, 01, ... 99.
    for (int i = 0; i < 100; ++i)
        digits += std::to_string(100 + i).substr(1);
    const auto c = EncodeBarcode(BarcodeType::Code128, digits);
    ASSERT_TRUE(c);
    // The start, 100 values and the check take six elements each, so there are 102 × 6 + 7 = 619
    // widths; i + 7 < 619 stops at 606, before the seven-element stop.
    for (std::size_t i = 0; i + 7 < c->widths.size(); i += 6) {
        const std::vector<double> pattern(c->widths.begin() + static_cast<std::ptrdiff_t>(i),
            c->widths.begin() + static_cast<std::ptrdiff_t>(i + 6));
        EXPECT_EQ(std::accumulate(pattern.begin(), pattern.end(), 0.0), 11) << i;
        patterns.insert(pattern);
    }
    // Start C, 100 values, the check (which repeats one of them).
    EXPECT_EQ(patterns.size(), 101u);
}

TEST(Barcodes, Escp2BarcodeParameters)
{
    const auto barcode = ReadEscp2Barcode("\x05\x02\xfe\x5a\x00\x03"
                                          "ABC"s);
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->type, BarcodeType::Code39);
    EXPECT_EQ(barcode->moduleDots, 2);
    EXPECT_EQ(barcode->spaceAdjust, -2);
    EXPECT_EQ(barcode->barHeight, 90);
    EXPECT_TRUE(barcode->checkDigit);
    EXPECT_FALSE(barcode->humanReadable);
    EXPECT_EQ(barcode->data, "ABC");
    EXPECT_FALSE(ReadEscp2Barcode("\x08\x02\x00\x5a\x00\x00"s)); // no such type
    EXPECT_FALSE(ReadEscp2Barcode("\x00\x09\x00\x5a\x00\x00"s)); // no such module width
    // Shorter than the six bytes that come before the data in the first case, so no barcode is
    // read.
    EXPECT_FALSE(ReadEscp2Barcode("\x00\x02\x00"s));
}
