#include "support/PclInvoice.h"

#include <QStringList>

namespace PclInvoice {
namespace {

// A4 portrait: the logical page starts 71 dots of 300 inside the sheet; the top margin is
// half an inch.
constexpr double Left = 71 * 72.0 / 300;
constexpr double Top = 36;
constexpr double Dot = 72.0 / 300; // one PCL unit

QByteArray Esc(const char* sequence)
{
    return QByteArray("\x1b") + sequence;
}

QByteArray Num(int value)
{
    return QByteArray::number(value);
}

// PackBits (compression method 2): runs of three or more equal bytes as a run, the rest
// as literal stretches.
QByteArray PackBits(const QByteArray& row)
{
    QByteArray out;
    int i = 0;
    while (i < row.size()) {
        int run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out += static_cast<char>(1 - run);
            out += row[i];
            i += run;
            continue;
        }
        int start = i;
        while (i < row.size() && i - start < 128) {
            if (i + 2 < row.size() && row[i] == row[i + 1] && row[i] == row[i + 2])
                break;
            ++i;
        }
        out += static_cast<char>(i - start - 1);
        out += row.mid(start, i - start);
    }
    return out;
}

// The logo: 160 x 64 dots at 150 dots to the inch, a ring with a bar through it.
constexpr int LogoColumns = 160;
constexpr int LogoRows = 64;
constexpr int LogoDpi = 150;

QByteArray LogoRow(int y)
{
    QByteArray row(LogoColumns / 8, '\0');
    for (int x = 0; x < LogoColumns; ++x) {
        const int dx = x - 32;
        const int dy = y - 32;
        const int r2 = dx * dx + dy * dy;
        const bool ring = r2 <= 30 * 30 && r2 >= 20 * 20;
        const bool bar = y >= 26 && y < 38 && x >= 40 && x < 156;
        if (ring || bar)
            row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    return row;
}

class Writer
{
public:
    Invoice invoice;

    void add(const QByteArray& bytes) { invoice.bytes += bytes; }
    // Text at the cursor's baseline x, y (points) as the job put it.
    void text(const QString& words, double x, double y, double advance)
    {
        add(words.toLatin1());
        double at = x;
        for (const QString& word : words.split(QLatin1Char(' '))) {
            if (!word.isEmpty())
                invoice.words.push_back({ word, at, y });
            at += (word.size() + 1) * advance;
        }
    }
    // Fixed-pitch text at 10 characters to the inch, placed in PCL units.
    void unitsText(const QString& words, int x, int y)
    {
        add(Esc("*p") + Num(x) + "x" + Num(y) + "Y");
        text(words, Left + x * Dot, Top + y * Dot, 7.2);
    }
    // The same right-aligned: its last character ends at x.
    void rightText(const QString& words, int x, int y)
    {
        unitsText(words, x - 30 * static_cast<int>(words.size()), y);
    }
    void rule(int x, int y, int width, int height)
    {
        add(Esc("*p") + Num(x) + "x" + Num(y) + "Y" + Esc("*c") + Num(width) + "a" + Num(height) + "b0P");
        invoice.blackRules.push_back({ Left + x * Dot, Top + y * Dot, width * Dot, height * Dot });
    }
};

} // namespace

Invoice Make()
{
    Writer w;
    w.add(Esc("E") + Esc("&l26a0o6D") + Esc("(10U") + Esc("&k0G"));

    // The logo at the top left, in rows of PackBits.
    w.add(
        Esc("*t") + Num(LogoDpi) + "R" + Esc("*p0x0Y") + Esc("*r") + Num(LogoColumns) + "s1A" + Esc("*b2M"));
    for (int y = 0; y < LogoRows; ++y) {
        const QByteArray packed = PackBits(LogoRow(y));
        w.add(Esc("*b") + Num(static_cast<int>(packed.size())) + "W" + packed);
    }
    w.add(Esc("*rB"));
    w.invoice.logo = { Left, Top, LogoColumns * 72.0 / LogoDpi, LogoRows * 72.0 / LogoDpi };

    // The supplier in a proportional bold face, placed in PCL units.
    w.add(Esc("(s1p14v0s3b4148T") + Esc("*p600x120Y") + "Quillmar Handel B.V.");
    w.invoice.words.push_back({ QStringLiteral("Quillmar"), Left + 600 * Dot, Top + 120 * Dot });
    w.add(Esc("(s0p10h12v0s0b3T"));

    // The customer by rows and columns: row r's baseline is three quarters of a line
    // below the top of the row.
    const char* address[] = { "Bakkerij De Korenschoof", "Molenstraat 7", "9711 AB Groningen" };
    for (int i = 0; i < 3; ++i) {
        w.add(Esc("&a") + Num(8 + i) + "r50C");
        w.text(QString::fromLatin1(address[i]), Left + 50 * 7.2, Top + 0.75 * 12 + (8 + i) * 12, 7.2);
    }
    w.add(Esc("&a12r6C"));
    w.text(QStringLiteral("Factuur 2026-0412"), Left + 6 * 7.2, Top + 0.75 * 12 + 12 * 12, 7.2);

    // The table: a box with a shaded heading and ruled columns.
    const int top = 900;
    const int left = 60;
    const int width = 2160;
    const int rowHeight = 60;
    const int rows = 4;
    const int height = rowHeight * (rows + 1) + 30;
    w.add(Esc("*p") + Num(left) + "x" + Num(top) + "Y" + Esc("*c") + Num(width) + "a" + Num(rowHeight)
        + "b10g2P");
    w.invoice.shadedHeading = { Left + left * Dot, Top + top * Dot, width * Dot, rowHeight * Dot };
    w.rule(left, top, width, 3);
    w.rule(left, top + height, width, 3);
    w.rule(left, top, 3, height + 3);
    w.rule(left + width, top, 3, height + 3);
    w.rule(left, top + rowHeight, width, 2);
    const int columns[] = { 360, 1500, 1830 };
    for (const int c : columns)
        w.rule(left + c, top, 2, height);
    const int baseline = top + 45;
    w.unitsText(QStringLiteral("Aantal"), left + 30, baseline);
    w.unitsText(QStringLiteral("Omschrijving"), left + 390, baseline);
    w.rightText(QStringLiteral("Prijs"), left + 1800, baseline);
    w.rightText(QStringLiteral("Bedrag"), left + width - 30, baseline);
    struct Line
    {
        const char* quantity;
        const char* description;
        const char* price;
        const char* amount;
    };
    const Line lines[]
        = { { "12", "Tarwebloem type 550", "4,35", "52,20" }, { "3", "Roggemeel grof", "6,10", "18,30" },
              { "25", "Zakken gist", "1,85", "46,25" }, { "2", "Bezorgkosten", "9,95", "19,90" } };
    for (int i = 0; i < rows; ++i) {
        const int y = baseline + (i + 1) * rowHeight;
        w.rightText(QString::fromLatin1(lines[i].quantity), left + 330, y);
        w.unitsText(QString::fromLatin1(lines[i].description), left + 390, y);
        w.rightText(QString::fromLatin1(lines[i].price), left + 1800, y);
        w.rightText(QString::fromLatin1(lines[i].amount), left + width - 30, y);
    }

    // The total in decipoints, bold, through a pushed position.
    w.add(Esc("&f0S") + Esc("&a4200H") + Esc("&a+600V") + Esc("(s3B"));
    const double totalY = Top + (baseline + rows * rowHeight) * Dot + 60;
    w.text(QStringLiteral("Totaal 136,65"), Left + 420, totalY, 7.2);
    w.add(Esc("(s0B") + Esc("&f1S"));

    // A cross-hatched stamp (square grid) with its word on it.
    w.add(Esc("*p1500x1500Y") + Esc("*c600a150b5g3P"));
    w.invoice.hatchedStamp = { Left + 1500 * Dot, Top + 1500 * Dot, 600 * Dot, 150 * Dot };
    w.unitsText(QStringLiteral("BETAALD"), 1700, 1590);

    // The footer: half line feeds and a relative column move.
    w.add(Esc("&a60r0C") + "Betaling binnen" + Esc("=") + Esc("=") + "\r" + Esc("&a+6C") + "30 dagen");
    w.invoice.words.push_back({ QStringLiteral("Betaling"), Left, Top + 0.75 * 12 + 60 * 12 });
    w.invoice.words.push_back({ QStringLiteral("dagen"), Left + (6 + 3) * 7.2, Top + 0.75 * 12 + 61 * 12 });
    w.add("\f");
    return w.invoice;
}

} // namespace PclInvoice
