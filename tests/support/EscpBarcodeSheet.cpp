#include "support/EscpBarcodeSheet.h"

#include "output/Barcodes.h"

using namespace quillmar::output;

namespace EscpBarcodeSheet {
namespace {

// A4 portrait: the printable area starts 9 points inside the left edge and 24 below the
// top; a character's baseline lies 20/180 inch below the head's line.
constexpr double Left = 9;
constexpr double Top = 24;
constexpr double Baseline = 8;
// Positions in 1/360 inch (ESC ( U); a row every 1.25 inch from half an inch down.
constexpr int Unit = 360;
constexpr int FirstRow = 180;
constexpr int RowStep = 450;
constexpr int BarsAt = 720; // two inches right of the label
constexpr int ModuleDots = 3; // 3/180 inch
constexpr int BarDots = 72; // 0.4 inch

QByteArray Word(int value)
{
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(value & 0xFF);
    out[1] = static_cast<char>(value >> 8);
    return out;
}

// ESC and the letters of a command with a length of two bytes: its data follow.
QByteArray Command(const char* letters, int length)
{
    return "\x1b" + QByteArray(letters) + Word(length);
}

double Points(int units)
{
    return units * 72.0 / Unit;
}

} // namespace

Sheet Make()
{
    struct Row
    {
        const char* label;
        BarcodeType type;
        const char* data;
        bool addCheckDigit;
        const char* scanned; // empty: no scanner reads it
    };
    const Row rows[] = {
        { "EAN-13", BarcodeType::Ean13, "871234567890", false, "EAN-13:8712345678906" },
        { "EAN-8", BarcodeType::Ean8, "9638507", false, "EAN-8:96385074" },
        { "Interleaved-2/5", BarcodeType::Interleaved2of5, "1234567", true, "I2/5:12345670" },
        { "UPC-A", BarcodeType::UpcA, "03600029145", false, "EAN-13:0036000291452" },
        { "Code-39", BarcodeType::Code39, "ART-4711", false, "CODE-39:ART-4711" },
        { "Code-128", BarcodeType::Code128, "Factuur 2026/0413", false, "CODE-128:Factuur 2026/0413" },
        { "POSTNET", BarcodeType::Postnet, "55555", false, "" },
    };
    Sheet sheet;
    sheet.bytes = "\x1b@" + Command("(U", 1) + "\x0a";
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const Row& row = rows[i];
        const int y = FirstRow + i * RowStep;
        sheet.bytes += Command("(V", 2) + Word(y) + "\x1b$" + Word(0) + row.label;
        sheet.labels.push_back({ QString::fromLatin1(row.label), Left, Top + Points(y) + Baseline });
        // The bars hang from the head's line one line lower.
        sheet.bytes += Command("(V", 2) + Word(y + 60) + "\x1b$" + Word(BarsAt);
        const QByteArray data(row.data);
        QByteArray parameters;
        parameters += static_cast<char>(row.type);
        parameters += static_cast<char>(ModuleDots);
        parameters += '\0';
        parameters += Word(BarDots);
        parameters += static_cast<char>(row.addCheckDigit ? 1 : 0);
        parameters += data;
        sheet.bytes += Command("(B", static_cast<int>(parameters.size())) + parameters;
        const auto symbol = EncodeBarcode(row.type, row.data, row.addCheckDigit);
        if (symbol && !symbol->text.empty())
            sheet.readable.append(QString::fromStdString(symbol->text));
        if (*row.scanned)
            sheet.scanned.append(QString::fromLatin1(row.scanned));
        else if (symbol)
            sheet.postnet = { Left + Points(BarsAt), Top + Points(y + 60),
                (2 * static_cast<double>(symbol->tall.size()) - 1) * ModuleDots * 72.0 / 180,
                BarDots * 72.0 / 180 };
    }
    sheet.bytes += "\f";
    return sheet;
}

} // namespace EscpBarcodeSheet
