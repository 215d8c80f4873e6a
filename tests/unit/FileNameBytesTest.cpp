#include "platform/FileNameBytes.h"

#include <gtest/gtest.h>

using namespace quillmar::platform;

// Every name's bytes come back whole from its text, valid UTF-8 reads as its characters, and
// each byte that is no UTF-8 shows as \xNN.
TEST(FileNameBytes, EveryByteComesBackAndShowsReadably)
{
    const struct
    {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        { "SP0001.TXT", QStringLiteral("SP0001.TXT") },
        { "caf\xC3\xA9.TXT", QStringLiteral("caf\u00E9.TXT") },
        { "SP\xE9.TXT", QStringLiteral("SP\\xe9.TXT") },
        { "SP\xE8.TXT", QStringLiteral("SP\\xe8.TXT") },
        { "cut\xC3", QStringLiteral("cut\\xc3") },
        { "overlong\xC0\xAF", QStringLiteral("overlong\\xc0\\xaf") },
        { "surrogate\xED\xA0\x80", QStringLiteral("surrogate\\xed\\xa0\\x80") },
        { "beyond\xF4\x90\x80\x80", QStringLiteral("beyond\\xf4\\x90\\x80\\x80") },
        { "smile\xF0\x9F\x98\x80\xFF", QStringLiteral("smile\U0001F600\\xff") },
    };
    for (const auto& c : cases) {
        const QString text = FileNameText(c.bytes);
        EXPECT_EQ(FileNameBytes(text), c.bytes) << c.bytes.toStdString();
        EXPECT_EQ(FileNameShown(text), c.shown) << c.bytes.toStdString();
    }
    EXPECT_NE(FileNameText("SP\xE9.TXT"), FileNameText("SP\xE8.TXT"));
    // Text that came from elsewhere is written as UTF-8, as before.
    EXPECT_EQ(FileNameBytes(QStringLiteral("\u0141\u00F3d\u017A")),
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA");
}
