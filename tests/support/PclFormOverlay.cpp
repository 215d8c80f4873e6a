#include "support/PclFormOverlay.h"

#include <QStringList>

namespace PclFormOverlay {
namespace {

// A4 portrait: the logical page starts 71 dots of 300 inside the sheet; the top margin is
// half an inch. Positions are in PCL units of 1/300 inch.
constexpr double Left = 71 * 72.0 / 300;
constexpr double Top = 36;
constexpr double Dot = 72.0 / 300;
// The pattern: 8 by 8 dots, one dot a row on a diagonal.
constexpr int PatternId = 3;
constexpr int PatternSize = 8;

QByteArray Esc(const QByteArray& sequence)
{
    return "\x1b" + sequence;
}

QByteArray Num(int value)
{
    return QByteArray::number(value);
}

QByteArray At(int x, int y)
{
    return Esc("*p" + Num(x) + "x" + Num(y) + "Y");
}

// Words at x, y (PCL units, the cursor on their baseline), noted where they land.
QByteArray Text(int x, int y, const QString& words, std::vector<PclInvoice::Placed>& placed)
{
    double left = Left + x * Dot;
    for (const QString& word : words.split(QLatin1Char(' '))) {
        if (!word.isEmpty())
            placed.push_back({ word, left, Top + y * Dot });
        left += (word.size() + 1) * 7.2;
    }
    return At(x, y) + words.toLatin1();
}

// A black rule of width by height PCL units at x, y.
QByteArray Rule(int x, int y, int width, int height, std::vector<PclInvoice::Area>& rules)
{
    rules.push_back({ Left + x * Dot, Top + y * Dot, width * Dot, height * Dot });
    return At(x, y) + Esc("*c" + Num(width) + "a" + Num(height) + "b0P");
}

} // namespace

Form Make()
{
    Form form;
    QByteArray& out = form.bytes;
    out = Esc("E") + Esc("&l26a0O");
    // The pattern, then the form as macro 7.
    QByteArray pattern("\x00\x00\x01\x00", 4);
    pattern += QByteArray(1, '\0') + static_cast<char>(PatternSize) + QByteArray(1, '\0')
        + static_cast<char>(PatternSize);
    for (int row = 0; row < PatternSize; ++row)
        pattern += static_cast<char>(0x80 >> row);
    out += Esc("*c" + Num(PatternId) + "G") + Esc("*c" + Num(static_cast<int>(pattern.size())) + "W")
        + pattern;
    out += Esc("&f7y0X");
    out += Esc("(s3B") + Text(0, 0, QStringLiteral("PAKBON"), form.formWords) + Esc("(s0B");
    // The frame: 2000 by 1500 units from 150 down, rules of 6 units.
    constexpr int Frame = 150;
    out += Rule(0, Frame, 2000, 6, form.rules) + Rule(0, Frame + 1500, 2006, 6, form.rules)
        + Rule(0, Frame, 6, 1500, form.rules) + Rule(2000, Frame, 6, 1500, form.rules);
    // The heading band under the top rule, in the pattern, and its labels.
    form.band = { Left + 6 * Dot, Top + (Frame + 6) * Dot, 1994 * Dot, 80 * Dot };
    form.bandInk = 1.0 / PatternSize;
    out += At(6, Frame + 6) + Esc("*c1994a80b" + Num(PatternId) + "g4P");
    out += Text(50, Frame + 60, QStringLiteral("Artikel"), form.formWords);
    out += Text(1400, Frame + 60, QStringLiteral("Aantal"), form.formWords);
    out += Esc("&f1X") + Esc("&f7y4X");

    const char* items[][2] = { { "Tarwebloem", "12" }, { "Roggemeel", "40" }, { "Gist", "25" } };
    for (int page = 0; page < 3; ++page) {
        std::vector<PclInvoice::Placed> words;
        out += Text(1200, 0, QStringLiteral("Nummer 2026-%1").arg(101 + page), words);
        for (int line = 0; line <= page; ++line) {
            const int y = Frame + 200 + line * 60;
            out += Text(50, y, QString::fromLatin1(items[line][0]), words);
            out += Text(1400, y, QString::fromLatin1(items[line][1]), words);
        }
        out += "\f";
        form.pageWords.push_back(std::move(words));
    }
    return form;
}

} // namespace PclFormOverlay
