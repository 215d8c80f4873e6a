#include "support/EscpInvoice.h"

#include <QStringList>

namespace EscpInvoice {
namespace {

// A4 portrait: the printable area starts 9 points inside the left edge and 24 below the
// top; a character's baseline lies 20/180 inch below the head's line.
constexpr double Left = 9;
constexpr double Top = 24;
constexpr double Baseline = 8;

QByteArray Esc(const char* sequence)
{
    return QByteArray("\x1b") + sequence;
}

QByteArray Word(int value)
{
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(value & 0xFF);
    out[1] = static_cast<char>(value >> 8);
    return out;
}

// The logo: 144 x 48 dots at 180 dots to the inch, a ring with a bar through it.
constexpr int LogoColumns = 144;
constexpr int LogoRows = 48;
constexpr int LogoDpi = 180;

bool LogoDot(int x, int y)
{
    const int dx = x - 24;
    const int dy = y - 24;
    const int r2 = dx * dx + dy * dy;
    return (r2 <= 22 * 22 && r2 >= 15 * 15) || (y >= 20 && y < 28 && x >= 30 && x < 140);
}

class Writer
{
public:
    PclInvoice::Invoice invoice;
    double y = 0; // the head's line, from the printable area's top

    void add(const QByteArray& bytes) { invoice.bytes += bytes; }
    // Text at ESC $ column `sixtieths` (1/60 inch from the left margin).
    void at(int sixtieths, const QString& words, double advance = 7.2)
    {
        add(Esc("$") + Word(sixtieths) + words.toLatin1());
        double x = Left + sixtieths * 1.2;
        for (const QString& word : words.split(QLatin1Char(' '))) {
            if (!word.isEmpty())
                invoice.words.push_back({ word, x, Top + y + Baseline });
            x += (word.size() + 1) * advance;
        }
    }
    // The same right-aligned: its last character ends at `sixtieths`.
    void right(int sixtieths, const QString& words)
    {
        at(sixtieths - 6 * static_cast<int>(words.size()), words);
    }
    // Carriage return and line feeds at 1/6 inch.
    void lines(int count)
    {
        for (int i = 0; i < count; ++i)
            add("\r\n");
        y += 12 * count;
    }
};

} // namespace

PclInvoice::Invoice Make()
{
    Writer w;
    w.add(Esc("@") + Esc("x\x01") + Esc("P"));

    // The logo in two bands of 24 dots, each followed by a feed of 24/180 inch.
    for (int band = 0; band < LogoRows / 24; ++band) {
        w.add(Esc("*\x27") + Word(LogoColumns));
        for (int x = 0; x < LogoColumns; ++x)
            for (int byte = 0; byte < 3; ++byte) {
                int bits = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (LogoDot(x, band * 24 + byte * 8 + bit))
                        bits |= 0x80 >> bit;
                w.add(QByteArray(1, static_cast<char>(bits)));
            }
        w.add(QByteArray("\r") + Esc("J") + QByteArray(1, 24));
        w.y += 24 * 72.0 / 180;
    }
    w.invoice.logo = { Left, Top, LogoColumns * 72.0 / LogoDpi, LogoRows * 72.0 / LogoDpi };

    // The supplier beside the logo, in double width.
    w.y = 0;
    w.add(Esc("(V") + Word(2) + Word(0) + Esc("W\x01"));
    w.at(200, QStringLiteral("Quillmar Handel B.V."), 14.4);
    w.add(Esc("W") + QByteArray(1, '\0'));
    // Back below the logo: 48/180 inch is 96/360.
    w.add(Esc("(V") + Word(2) + Word(96));
    w.y = 48 * 72.0 / 180;
    w.lines(3);

    const char* address[] = { "Bakkerij De Korenschoof", "Molenstraat 7", "9711 AB Groningen" };
    for (const char* line : address) {
        w.at(300, QString::fromLatin1(line));
        w.lines(1);
    }
    w.lines(2);
    w.add(Esc("E"));
    w.at(30, QStringLiteral("Factuur 2026-0413"));
    w.add(Esc("F"));
    w.lines(2);

    // The table: columns placed by ESC $, amounts right-aligned.
    w.at(30, QStringLiteral("Aantal"));
    w.at(90, QStringLiteral("Omschrijving"));
    w.right(340, QStringLiteral("Prijs"));
    w.right(430, QStringLiteral("Bedrag"));
    w.lines(2);
    struct Line
    {
        const char* quantity;
        const char* description;
        const char* price;
        const char* amount;
    };
    const Line rows[]
        = { { "12", "Tarwebloem type 550", "4,35", "52,20" }, { "40", "Roggemeel grof", "6,10", "244,00" },
              { "25", "Zakken gist", "1,85", "46,25" }, { "2", "Bezorgkosten", "29,95", "59,90" } };
    for (const Line& row : rows) {
        w.right(72, QString::fromLatin1(row.quantity));
        w.at(90, QString::fromLatin1(row.description));
        w.right(340, QString::fromLatin1(row.price));
        w.right(430, QString::fromLatin1(row.amount));
        w.lines(1);
    }
    w.lines(1);
    w.at(240, QStringLiteral("Subtotaal"));
    w.right(430, QStringLiteral("402,35"));
    w.lines(1);
    w.add(Esc("E"));
    // The subtotal with 21 % VAT.
    w.at(240, QStringLiteral("Totaal"));
    w.right(430, QStringLiteral("486,84"));
    w.add(Esc("F"));
    w.lines(3);

    // The footer in condensed print: 17.14 characters to the inch.
    w.add("\x0f");
    w.at(30, QStringLiteral("Betaling binnen 30 dagen"), 72 / 17.14);
    w.add("\x12\f");
    return w.invoice;
}

} // namespace EscpInvoice
