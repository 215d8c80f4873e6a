#include "output/PdfWriter.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace quillmar::output;

namespace {

// A one-bit picture of 8 by 8 pixels, all set (black) or none (the page shows through).
std::shared_ptr<const QImage> Picture(bool black)
{
    auto image = std::make_shared<QImage>(8, 8, QImage::Format_Mono);
    image->setColorTable({ qRgba(255, 255, 255, 0), qRgb(0, 0, 0) });
    image->fill(black ? 1 : 0);
    return image;
}

LaidOutPage PageWith(const std::shared_ptr<const QImage>& picture, int times)
{
    LaidOutPage page;
    page.width = 200;
    page.height = 100;
    for (int i = 0; i < times; ++i)
        page.images.push_back({ 20.0 + 60 * i, 20, 40, 40, picture });
    return page;
}

} // namespace

TEST(PdfWriter, PicturesAreWrittenOnceWhileTheyLiveAndNeverKept)
{
    std::string bytes;
    PdfWriter writer([&bytes](const char* data, std::size_t size) { bytes.append(data, size); }, u"t");
    std::shared_ptr<const QImage> black = Picture(true);
    const std::weak_ptr<const QImage> blackLeft = black;
    const QImage* blackAddress = black.get();
    writer.addPage(PageWith(black, 2));
    // The writer keeps no pixels of a page it has written.
    black.reset();
    EXPECT_TRUE(blackLeft.expired());
    // A new picture, very likely at the same address, is a picture of its own.
    const std::shared_ptr<const QImage> clear = Picture(false);
    writer.addPage(PageWith(clear, 1));
    writer.addPage(PageWith(clear, 1));
    writer.finish();
    std::size_t images = 0;
    for (std::size_t at = bytes.find("/Subtype /Image"); at != std::string::npos;
         at = bytes.find("/Subtype /Image", at + 1))
        ++images;
    EXPECT_EQ(images, 2u) << (clear.get() == blackAddress ? "same address" : "another address");

    TempDir dir;
    const QString pdf = dir.write(QStringLiteral("pictures.pdf"), QByteArray::fromStdString(bytes));
    const QImage first = PdfTools::render(pdf, 1, 72);
    const QImage second = PdfTools::render(pdf, 2, 72);
    ASSERT_FALSE(first.isNull() || second.isNull());
    EXPECT_LT(qGray(first.pixel(40, 40)), 50);
    EXPECT_LT(qGray(first.pixel(100, 40)), 50);
    EXPECT_GT(qGray(second.pixel(40, 40)), 200);
}
