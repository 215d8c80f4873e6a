#include "output/Deflater.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <random>

using namespace quillmar::output;

namespace {

// qUncompress reads a zlib stream behind its length, big-endian.
std::string Inflated(const std::string& packed, std::size_t size)
{
    QByteArray framed(4, '\0');
    for (int i = 0; i < 4; ++i)
        framed[i] = static_cast<char>((size >> (24 - 8 * i)) & 0xFF);
    framed.append(packed.data(), static_cast<qsizetype>(packed.size()));
    const QByteArray plain = qUncompress(framed);
    return plain.toStdString();
}

} // namespace

// One compressor serves a document's streams one after another: each must read back alone,
// whatever came before it (a page of text, a font program, a picture that does not shrink).
TEST(Deflater, EachOfManyStreamsReadsBackWhole)
{
    std::string text;
    for (int line = 0; line < 66; ++line)
        text += "1 0 0 1 18 " + std::to_string(800 - 12 * line) + " Tm (line " + std::to_string(line)
            + ") Tj\n";
    std::string noise(3 << 20, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string binary("\x00\x01\x00\x00\x00\x0c\x00\x80\x00\x03\x00\x40 cvt glyf", 22);

    Deflater deflater(3);
    std::string packed;
    for (const std::string* data :
        std::initializer_list<const std::string*> { &text, &noise, &binary, &text }) {
        deflater.compress(*data, packed);
        EXPECT_EQ(Inflated(packed, data->size()), *data) << data->size() << " bytes";
    }
    EXPECT_LT(packed.size(), text.size() / 3);
}
