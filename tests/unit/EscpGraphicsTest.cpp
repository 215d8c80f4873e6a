/*
 * Tests the decoders that turn printer graphics into a MonoBitmap: bit-image densities and column
 * decoding, the reassignable K, L, Y and Z modes, and raster headers with plain or run-length
 * rows. Two tests feed a test picture through netpbm converters, decode every band found in their
 * output, and stack the bands to compare with the picture dot by dot; both are skipped when netpbm
 * is absent. The text reader is also run over a raster job, which must leave no text and count its
 * bands as left-out images.
 */
#include "output/Escp2Raster.h"
#include "output/EscpBitImage.h"
#include "output/TextPages.h"
#include "support/MemoryEscapeTable.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quillmar::output;

using namespace std::string_literals;

namespace {

using Dots = std::vector<std::pair<int, int>>;

// The black dots of the picture, row by row.
Dots BlackDots(const MonoBitmap& bitmap)
{
    // Rows form the outer loop, so dots come ordered by y and then x, the order every expected
    // list follows.
    Dots dots;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.dot(x, y))
                dots.emplace_back(x, y);
        }
    }
    return dots;
}

} // namespace

TEST(EscpBitImage, DensitiesOfEveryMode)
{
    struct Case
    {
        int mode;
        int dotsHigh;
        double dpiX;
        double dpiY;
    };
    // Dot heights of 8, 24 and 48 give 1, 3 and 6 bytes per column.
    for (const Case& c : { Case { 0, 8, 60, 60 }, Case { 1, 8, 120, 60 }, Case { 2, 8, 120, 60 },
             Case { 3, 8, 240, 60 }, Case { 4, 8, 80, 60 }, Case { 5, 8, 72, 60 }, Case { 6, 8, 90, 60 },
             Case { 32, 24, 60, 180 }, Case { 33, 24, 120, 180 }, Case { 38, 24, 90, 180 },
             Case { 39, 24, 180, 180 }, Case { 40, 24, 360, 180 }, Case { 71, 48, 180, 360 },
             Case { 72, 48, 360, 360 }, Case { 73, 48, 360, 360 } }) {
        const auto density = EscpBitImageDensity(c.mode);
        ASSERT_TRUE(density) << c.mode;
        EXPECT_EQ(density->dotsHigh, c.dotsHigh) << c.mode;
        EXPECT_EQ(density->dpiX, c.dpiX) << c.mode;
        EXPECT_EQ(density->dpiY, c.dpiY) << c.mode;
        EXPECT_EQ(density->bytesPerColumn(), static_cast<std::size_t>(c.dotsHigh / 8)) << c.mode;
    }
    for (const int unknown : { 7, 31, 34, 41, 70, 74, 255 })
        EXPECT_FALSE(EscpBitImageDensity(unknown)) << unknown;
    EXPECT_EQ(EscpNineDotDensity(1)->dpiX, 120);
    EXPECT_EQ(EscpNineDotDensity(1)->bytesPerColumn(), 2u);
    EXPECT_FALSE(EscpNineDotDensity(2));
}

TEST(EscpBitImage, ColumnsBecomeDotsTopBitFirst)
{
    struct Case
    {
        EscpBitDensity density;
        std::size_t columns;
        std::string data;
        Dots dots;
    };
    // In each column the first byte's top bit is the top dot. For mode 39, "\x00\x80\x01" sets row
    // 8 from the second byte and row 23 from the third. The nine-dot case uses two bytes per
    // column, so 0x40 sets row 1 and the following 0x80 sets row 8.
    for (const Case& c : std::vector<Case> {
             { *EscpBitImageDensity(0), 2, "\x80\x01", { { 0, 0 }, { 1, 7 } } },
             { *EscpBitImageDensity(39), 1, "\x00\x80\x01"s, { { 0, 8 }, { 0, 23 } } },
             { *EscpBitImageDensity(72), 1, "\x00\x00\x00\x00\x00\x01"s, { { 0, 47 } } },
             { *EscpNineDotDensity(0), 2, "\x40\x80\x00\x80"s, { { 0, 1 }, { 0, 8 }, { 1, 8 } } },
             // Columns the data does not hold stay white; a partial column is left out.
             { *EscpBitImageDensity(39), 3, "\xff\xff\xff\xff"s,
                 { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 }, { 0, 6 }, { 0, 7 }, { 0, 8 },
                     { 0, 9 }, { 0, 10 }, { 0, 11 }, { 0, 12 }, { 0, 13 }, { 0, 14 }, { 0, 15 }, { 0, 16 },
                     { 0, 17 }, { 0, 18 }, { 0, 19 }, { 0, 20 }, { 0, 21 }, { 0, 22 }, { 0, 23 } } },
         }) {
        MonoBitmap bitmap;
        ASSERT_TRUE(DecodeEscpBitImage(c.density, c.columns, c.data, bitmap));
        EXPECT_EQ(bitmap.width, static_cast<int>(c.columns));
        EXPECT_EQ(bitmap.height, c.density.dotsHigh);
        EXPECT_EQ(bitmap.dpiX, c.density.dpiX);
        EXPECT_EQ(BlackDots(bitmap), c.dots) << c.columns;
    }
    MonoBitmap tooWide;
    // A column count of 2^40 is refused, and the bitmap gets no bits.
    EXPECT_FALSE(DecodeEscpBitImage(*EscpBitImageDensity(0), std::size_t(1) << 40, "", tooWide));
    EXPECT_TRUE(tooWide.bits.empty());
}

TEST(EscpBitImage, QuestionMarkReassignsTheModesOfKLYZ)
{
    // A fresh set maps K to 0, L to 1 and Z to 3. assign takes only these four letters and known
    // modes, and reset restores the fresh mapping.
    EscpBitImageModes modes;
    EXPECT_EQ(modes.modeOf('K'), 0);
    EXPECT_EQ(modes.modeOf('Z'), 3);
    EXPECT_TRUE(modes.assign('K', 39));
    EXPECT_TRUE(modes.assign('Y', 72));
    EXPECT_FALSE(modes.assign('L', 7)); // no such mode
    EXPECT_FALSE(modes.assign('Q', 0)); // no such command
    EXPECT_EQ(modes.modeOf('K'), 39);
    EXPECT_EQ(modes.modeOf('L'), 1);
    EXPECT_EQ(modes.modeOf('Y'), 72);
    EXPECT_FALSE(modes.modeOf('Q'));
    modes.reset();
    EXPECT_EQ(modes.modeOf('K'), 0);
}

TEST(Escp2Raster, RowsAsTheyAreOrRunLengthCompressed)
{
    // The header's last two bytes are the dot width, low byte first, so 0x10 0x00 gives 16.
    const auto header = ReadEscp2RasterHeader("\x01\x0a\x14\x02\x10\x00"s);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->compression, 1);
    EXPECT_EQ(header->rows, 2);
    EXPECT_EQ(header->dots, 16);
    EXPECT_FALSE(ReadEscp2RasterHeader("\x01\x00\x0a\x02\x10\x00"s)); // no density
    EXPECT_FALSE(ReadEscp2RasterHeader("\x01\x0a\x0a"));

    struct Case
    {
        std::string header;
        std::string data;
        bool complete;
        std::size_t used;
        std::vector<std::uint8_t> bits;
    };
    // A row of 16 dots takes 2 bytes. In run-length data, a count n from 0 to 127 copies the next
    // n + 1 bytes, and a negative n repeats the next byte 1 - n times. So 0xFD, which is -3,
    // writes 0x0C four times from two bytes. 0x01 copies 0x0D 0x0A and 0xFF repeats 0x1B twice,
    // using 5 bytes.
    for (const Case& c : std::vector<Case> {
             { "\x00\x0a\x14\x02\x10\x00"s, "\x80\x01\x00\xffXY"s, true, 4, { 0x80, 0x01, 0x00, 0xff } },
             { "\x01\x0a\x14\x02\x10\x00"s, "\xfd\x0cXY"s, true, 2, { 0x0c, 0x0c, 0x0c, 0x0c } },
             { "\x01\x0a\x14\x02\x10\x00"s, "\x01\x0d\x0a\xff\x1bXY"s, true, 5, { 0x0d, 0x0a, 0x1b, 0x1b } },
             // Data that ends early leaves the rest white; dots right of the width are cleared.
             { "\x00\x0a\x14\x02\x10\x00"s, "\x80"s, false, 1, { 0x80, 0, 0, 0 } },
             { "\x01\x0a\x14\x02\x0c\x00"s, "\xfd\xff"s, true, 2, { 0xff, 0xf0, 0xff, 0xf0 } },
             // A run longer than the picture belongs to it whole.
             { "\x01\x0a\x14\x01\x08\x00"s, "\x03\x01\x02\x03\x04X"s, true, 5, { 0x01 } },
         }) {
        const auto h = ReadEscp2RasterHeader(c.header);
        ASSERT_TRUE(h);
        MonoBitmap bitmap;
        // The 12-dot rows still take two bytes each, so 0xFF becomes 0xFF 0xF0. The single 8-dot
        // row needs one byte, yet all four literal bytes are consumed, so used is 5.
        const Escp2RasterResult result = DecodeEscp2Raster(*h, c.data, bitmap);
        EXPECT_EQ(result.complete, c.complete) << c.data;
        EXPECT_EQ(result.used, c.used) << c.data;
        EXPECT_EQ(bitmap.bits, c.bits) << c.data;
        EXPECT_EQ(bitmap.dpiX, 180);
        EXPECT_EQ(bitmap.dpiY, 360);
    }
    // Other compressions, and pictures beyond the limits, are not decoded.
    MonoBitmap bitmap;
    EXPECT_EQ(
        DecodeEscp2Raster(*ReadEscp2RasterHeader("\x02\x0a\x0a\x01\x10\x00"s), "\x00\x00"s, bitmap).used, 0u);
    EXPECT_TRUE(bitmap.bits.empty());
    // 255 rows of 65535 dots exceed the decoder's limits, so it reports incomplete and allocates
    // nothing.
    EXPECT_FALSE(DecodeEscp2Raster(*ReadEscp2RasterHeader("\x00\x0a\x0a\xff\xff\xff"s), "", bitmap).complete);
    EXPECT_TRUE(bitmap.bits.empty());
}

namespace {

// A picture with a frame, a diagonal and a block, not a multiple of 8 wide or high.
MonoBitmap TestPicture()
{
    MonoBitmap picture;
    // 61 by 53 dots, so every row ends in a partial byte.
    picture.reset(61, 53);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1 || x == y
                || (x > 30 && x < 45 && y > 10 && y < 20))
                picture.setDot(x, y);
        }
    }
    return picture;
}

// What a netpbm converter makes of the picture (as a raw PBM file on its input).
std::string Converted(const MonoBitmap& picture, const QString& program, const QStringList& arguments)
{
    QByteArray pbm
        = "P4\n" + QByteArray::number(picture.width) + ' ' + QByteArray::number(picture.height) + '\n';
    // The bits go out unchanged as the P4 raster, so this relies on MonoBitmap rows being padded
    // to whole bytes with 1 for black, as in PBM.
    pbm.append(
        reinterpret_cast<const char*>(picture.bits.data()), static_cast<qsizetype>(picture.bits.size()));
    QProcess converter;
    converter.start(program, arguments);
    converter.write(pbm);
    converter.closeWriteChannel();
    converter.waitForFinished(30000);
    return converter.readAllStandardOutput().toStdString();
}

// Draws one band below the ones before.
void Stack(MonoBitmap& page, int top, const MonoBitmap& band)
{
    // Only black dots are drawn, so a band never erases what an earlier band set.
    for (int y = 0; y < band.height; ++y) {
        for (int x = 0; x < band.width; ++x) {
            if (band.dot(x, y))
                page.setDot(x, top + y);
        }
    }
}

bool HaveNetpbm()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pbmtoescp2")).isEmpty();
}

} // namespace

// netpbm writes pictures as ESC/P2 raster bands and as ESC/P bit images; decoding them
// band by band gives the picture back.
TEST(Escp2Raster, BandsFromPbmtoescp2DecodeToThePicture)
{
    if (!HaveNetpbm())
        GTEST_SKIP() << "pbmtoescp2 (netpbm) is missing: scripts/install-deps installs it";
    const MonoBitmap picture = TestPicture();
    for (const char* compression : { "-compress=0", "-compress=1" }) {
        const std::string job
            = Converted(picture, QStringLiteral("pbmtoescp2"), { QLatin1String(compression) });
        MonoBitmap page;
        page.reset(picture.width, picture.height + 24);
        int top = 0;
        int bands = 0;
        // Each band is ESC '.', six header bytes, then data. Moving pos past the bytes the decoder
        // used keeps the next search out of compressed data.
        for (std::size_t pos = job.find("\x1b."); pos != std::string::npos; pos = job.find("\x1b.", pos)) {
            const auto header = ReadEscp2RasterHeader(std::string_view(job).substr(pos + 2, 6));
            ASSERT_TRUE(header);
            MonoBitmap band;
            const Escp2RasterResult result
                = DecodeEscp2Raster(*header, std::string_view(job).substr(pos + 8), band);
            ASSERT_TRUE(result.complete) << compression;
            EXPECT_EQ(band.dpiX, 360);
            Stack(page, top, band);
            top += band.height;
            pos += 8 + result.used;
            ++bands;
        }
        EXPECT_EQ(bands, 3) << compression;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x)
                ASSERT_EQ(page.dot(x, y), picture.dot(x, y)) << compression << " " << x << "," << y;
        }

        // Read as text, the job leaves nothing on the page, and its bands are counted.
        TTextLines lines;
        MemoryEscapeTable table;
        DosTextOptions options;
        options.emulation = Emulation::EscP;
        // The EscP emulation must skip the raster bands rather than print their bytes as text.
        SpoolTextReader reader(lines, table.store(), options);
        reader.add(job);
        reader.finish();
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Items(i).Text.find_first_not_of(" \r\n"), std::string::npos) << compression;
        EXPECT_EQ(reader.leftOut().images, 3u);
    }
}

TEST(EscpBitImage, BandsFromPbmtoepsonDecodeToThePicture)
{
    if (!HaveNetpbm())
        GTEST_SKIP() << "pbmtoepson (netpbm) is missing: scripts/install-deps installs it";
    const MonoBitmap picture = TestPicture();
    for (const char* dpi : { "-dpi=60", "-dpi=90", "-dpi=120", "-dpi=240" }) {
        const std::string job = Converted(
            picture, QStringLiteral("pbmtoepson"), { QStringLiteral("-protocol=escp"), QLatin1String(dpi) });
        MonoBitmap page;
        page.reset(picture.width, picture.height + 8);
        int top = 0;
        for (std::size_t pos = job.find("\x1b*"); pos != std::string::npos; pos = job.find("\x1b*", pos)) {
            // ESC '*' is followed by the mode byte and a column count with its low byte first,
            // then the columns from pos + 5.
            const auto density = EscpBitImageDensity(static_cast<unsigned char>(job[pos + 2]));
            ASSERT_TRUE(density) << dpi;
            const std::size_t columns
                = static_cast<unsigned char>(job[pos + 3]) + 256u * static_cast<unsigned char>(job[pos + 4]);
            MonoBitmap band;
            ASSERT_TRUE(DecodeEscpBitImage(*density, columns, std::string_view(job).substr(pos + 5), band));
            // The expected horizontal density is the number after "-dpi=".
            EXPECT_EQ(band.dpiX, QByteArray(dpi).mid(5).toDouble());
            Stack(page, top, band);
            top += band.height;
            pos += 5 + columns * density->bytesPerColumn();
        }
        // The last band may run past the picture's bottom into the 8 spare page rows.
        EXPECT_GE(top, picture.height) << dpi;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x)
                ASSERT_EQ(page.dot(x, y), picture.dot(x, y)) << dpi << " " << x << "," << y;
        }
    }
}
