/*
 * Turns barcode data into a BarcodeSymbol. For most types this is a run of alternating bar and
 * space widths in modules, starting with a bar; for Postnet it is a row of tall and short bars.
 * EncodeBarcode picks the encoder for a type, and that encoder validates the data, adds or checks
 * the check digit and sets the human-readable text. ReadEscp2Barcode splits a fixed six-byte
 * header from the data that follows it. modules() gives the total width that either form needs.
 */
#include "output/Barcodes.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace quillmar::output {

namespace {

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Modules as '1' (bar) and '0' (space), starting with a bar, to widths.
void AppendModules(std::vector<double>& widths, std::string_view modules, bool& bar)
{
    // Run-length encodes the module string: each change between '1' and '0' starts a new width of
    // 1, and each repeat adds 1 to the last width, so "1011" gives 1, 1, 2. An empty widths always
    // starts a new run.
    for (const char m : modules) {
        const bool isBar = m == '1';
        if (widths.empty() || isBar != bar) {
            widths.push_back(1);
            bar = isBar;
        } else {
            widths.back() += 1;
        }
    }
}

// Each digit pattern is seven modules, so an EAN-13 symbol is 3 + 6×7 + 5 + 6×7 + 3 = 95 modules.
constexpr std::array<std::string_view, 10> EanLeftOdd = { "0001101", "0011001", "0010011", "0111101",
    "0100011", "0110001", "0101111", "0111011", "0110111", "0001011" };
constexpr std::array<std::string_view, 10> EanLeftEven = { "0100111", "0110011", "0011011", "0100001",
    "0011101", "0111001", "0000101", "0010001", "0001001", "0010111" };
constexpr std::array<std::string_view, 10> EanRight = { "1110010", "1100110", "1101100", "1000010", "1011100",
    "1001110", "1010000", "1000100", "1001000", "1110100" };
// Which of the six left digits of EAN-13 take even parity, by the first digit ('1' even).
constexpr std::array<std::string_view, 10> EanParity
    = { "000000", "001011", "001101", "001110", "010011", "011001", "011100", "010101", "010110", "011010" };

// The digits with their check digit: added to `length - 1` digits, checked on `length`.
std::optional<std::string> WithCheckDigit(std::string_view digits, std::size_t length)
{
    // For length 13, twelve digits get the computed thirteenth appended, and thirteen digits pass
    // only when their last digit equals the one computed from the first twelve. Any other count,
    // or any non-digit, gives nothing.
    if (!AllDigits(digits))
        return std::nullopt;
    if (digits.size() == length - 1)
        return std::string(digits) + static_cast<char>('0' + WeightedCheckDigit(digits));
    if (digits.size() == length && WeightedCheckDigit(digits.substr(0, length - 1)) == digits.back() - '0')
        return std::string(digits);
    return std::nullopt;
}

// EAN-13 and UPC-A (an EAN-13 whose first digit is 0) and EAN-8: guard bars, the left
// digits, the centre guard, the right digits, the guard bars.
BarcodeSymbol Ean(std::string_view digits, std::string_view parity)
{
    std::string modules = "101";
    const std::size_t half = parity.size();
    // Both halves are taken from the end. For EAN-13 (half 6) the left half is digits 2 to 7, and
    // the first digit shows only through the parity row. For UPC-A and EAN-8 the two halves cover
    // every digit.
    const std::string_view left = digits.substr(digits.size() - 2 * half, half);
    const std::string_view right = digits.substr(digits.size() - half);
    for (std::size_t i = 0; i < half; ++i) {
        const auto d = static_cast<std::size_t>(left[i] - '0');
        // A parity '1' selects the even table for that position; otherwise the odd table is used.
        modules += parity[i] == '1' ? EanLeftEven[d] : EanLeftOdd[d];
    }
    modules += "01010";
    for (const char c : right)
        modules += EanRight[static_cast<std::size_t>(c - '0')];
    modules += "101";
    BarcodeSymbol symbol;
    // bar starts false, but the empty widths forces a new run, so the first width is the leading
    // guard bar.
    bool bar = false;
    AppendModules(symbol.widths, modules, bar);
    return symbol;
}

// Bars and spaces as narrow ('n') or wide ('w').
void AppendNarrowWide(std::vector<double>& widths, std::string_view pattern)
{
    // A narrow element is one module wide and a wide one is WideModules wide.
    for (const char c : pattern)
        widths.push_back(c == 'w' ? WideModules : 1);
}

constexpr std::array<std::string_view, 10> TwoOfFive
    = { "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn" };

std::optional<BarcodeSymbol> Interleaved2of5(std::string_view data, bool addCheckDigit)
{
    if (data.empty() || !AllDigits(data))
        return std::nullopt;
    std::string digits(data);
    // With a check digit, "123" becomes "1236": weights 3, 1, 3 from the right give 14, so the
    // check is 6. An odd count then gets a leading 0, so "123" without a check encodes as "0123",
    // and the text shows the padded digits.
    if (addCheckDigit)
        digits += static_cast<char>('0' + WeightedCheckDigit(digits));
    if (digits.size() % 2 != 0)
        digits.insert(digits.begin(), '0');
    BarcodeSymbol symbol;
    // Four narrow elements open the symbol and wide, narrow, narrow closes it, with ten
    // alternating elements for each digit pair in between.
    AppendNarrowWide(symbol.widths, "nnnn");
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // The first digit of a pair in the bars, the second in the spaces.
        const std::string_view bars = TwoOfFive[static_cast<std::size_t>(digits[i] - '0')];
        const std::string_view spaces = TwoOfFive[static_cast<std::size_t>(digits[i + 1] - '0')];
        // Taking the j-th element of each digit in turn keeps bars and spaces alternating across
        // the pair.
        for (std::size_t j = 0; j < 5; ++j)
            AppendNarrowWide(symbol.widths, std::string { bars[j], spaces[j] });
    }
    AppendNarrowWide(symbol.widths, "wnn");
    symbol.text = digits;
    return symbol;
}

constexpr std::string_view Code39Characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Bars and spaces of each character above, then of the start and stop character '*'.
constexpr std::array<std::string_view, 44> Code39Patterns = { "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw",
    "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw",
    "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn",
    "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww",
    "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn",
    "nwnnwnwnn" };

std::optional<BarcodeSymbol> Code39(std::string_view data, bool addCheckDigit)
{
    if (data.empty())
        return std::nullopt;
    std::string text(data);
    // A character's position in Code39Characters is its value, and the check character is the one
    // at sum modulo 43. For "AB" the sum is 10 + 11 = 21, so "L" is appended. Any character
    // outside the set rejects the whole data.
    std::size_t sum = 0;
    for (const char c : data) {
        const std::size_t value = Code39Characters.find(c);
        if (value == std::string_view::npos)
            return std::nullopt;
        sum += value;
    }
    if (addCheckDigit)
        text += Code39Characters[sum % 43];
    BarcodeSymbol symbol;
    // The asterisks frame the symbol but not the shown text, and they take the last pattern, index
    // 43.
    const std::string framed = "*" + text + "*";
    for (std::size_t i = 0; i < framed.size(); ++i) {
        if (i > 0)
            symbol.widths.push_back(1); // the gap between characters
        const std::size_t value = framed[i] == '*' ? 43 : Code39Characters.find(framed[i]);
        AppendNarrowWide(symbol.widths, Code39Patterns[value]);
    }
    symbol.text = text;
    return symbol;
}

// Widths of the 103 symbol values, then the start characters A, B and C; the stop
// character follows on its own.
constexpr std::array<std::string_view, 106> Code128Patterns
    = { "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
          "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
          "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
          "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
          "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
          "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
          "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
          "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
          "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
          "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
          "114131", "311141", "411131", "211412", "211214", "211232" };
constexpr std::string_view Code128Stop = "2331112";

// One code set for the whole symbol: C for an even number of digits, else B (printable
// ASCII), else A (control characters and upper case).
std::optional<BarcodeSymbol> Code128(std::string_view data)
{
    if (data.empty())
        return std::nullopt;
    std::vector<int> values;
    // Code set C packs two digits into each value: "1234" gives start 105, then 12 and 34. An odd
    // digit count falls through to set B.
    if (AllDigits(data) && data.size() % 2 == 0) {
        values.push_back(105);
        for (std::size_t i = 0; i < data.size(); i += 2)
            values.push_back((data[i] - '0') * 10 + (data[i + 1] - '0'));
    } else if (std::all_of(data.begin(), data.end(), [](char c) { return c >= 32 && c < 127; })) {
        // Code set B maps printable ASCII to its code minus 32, so 'A' is 33.
        values.push_back(104);
        for (const char c : data)
            values.push_back(c - 32);
    } else if (std::all_of(data.begin(), data.end(), [](char c) { return c >= 0 && c < 96; })) {
        // Code set A maps control characters 0 to 31 to values 64 to 95, and characters 32 to 95
        // to values 0 to 63.
        values.push_back(103);
        for (const char c : data)
            values.push_back(c < 32 ? c + 64 : c - 32);
    } else {
        return std::nullopt;
    }
    // The checksum is the start value plus each data value times its position, modulo 103. For
    // "1234" that is 105 + 1×12 + 2×34 = 185, and 185 mod 103 = 82.
    int sum = values.front();
    for (std::size_t i = 1; i < values.size(); ++i)
        sum += static_cast<int>(i) * values[i];
    values.push_back(sum % 103);
    BarcodeSymbol symbol;
    // Each digit of a pattern is one width in modules; the stop pattern follows the check value.
    for (const int value : values) {
        for (const char w : Code128Patterns[static_cast<std::size_t>(value)])
            symbol.widths.push_back(w - '0');
    }
    for (const char w : Code128Stop)
        symbol.widths.push_back(w - '0');
    // Set A control characters show as spaces in the text.
    for (const char c : data)
        symbol.text += c >= 32 ? c : ' ';
    return symbol;
}

constexpr std::array<std::string_view, 10> PostnetDigits
    = { "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100" };

std::optional<BarcodeSymbol> Postnet(std::string_view data)
{
    // Only 5, 9 or 11 digits are accepted. The appended digit brings the digit sum to a multiple
    // of ten: "12345" sums to 15 and gets 5, giving "123455".
    if (!AllDigits(data) || (data.size() != 5 && data.size() != 9 && data.size() != 11))
        return std::nullopt;
    int sum = 0;
    for (const char c : data)
        sum += c - '0';
    const std::string digits = std::string(data) + static_cast<char>('0' + (10 - sum % 10) % 10);
    BarcodeSymbol symbol;
    // A tall frame bar stands at each end with five bars per digit between them; tall records only
    // each bar's height.
    symbol.tall.push_back(true);
    for (const char c : digits) {
        for (const char bar : PostnetDigits[static_cast<std::size_t>(c - '0')])
            symbol.tall.push_back(bar == '1');
    }
    symbol.tall.push_back(true);
    symbol.text = digits;
    return symbol;
}

} // namespace

double BarcodeSymbol::modules() const
{
    // Postnet bars are one module each with a one-module space between them, so n bars need 2n − 1
    // modules: the 32 bars for "123455" give 63.
    if (!tall.empty())
        return 2.0 * static_cast<double>(tall.size()) - 1;
    // Other symbols are the sum of their widths, with each wide element counting as WideModules.
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

int WeightedCheckDigit(std::string_view digits)
{
    int sum = 0;
    // Weights alternate 3 and 1, starting from the rightmost digit, and the result brings the
    // weighted sum up to the next multiple of ten. For "12", 3×2 + 1×1 = 7, so the check is 3; a
    // sum of 20 gives 0 through the outer modulo.
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += weight * (*it - '0');
        // 4 − weight flips 3 to 1 and 1 back to 3.
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

std::optional<BarcodeSymbol> EncodeBarcode(BarcodeType type, std::string_view data, bool addCheckDigit)
{
    switch (type) {
    case BarcodeType::Ean13: {
        const auto digits = WithCheckDigit(data, 13);
        if (!digits)
            return std::nullopt;
        // The first of the thirteen digits picks the parity row and is not drawn as bars of its
        // own.
        BarcodeSymbol symbol = Ean(*digits, EanParity[static_cast<std::size_t>(digits->front() - '0')]);
        symbol.text = *digits;
        return symbol;
    }
    case BarcodeType::UpcA: {
        const auto digits = WithCheckDigit(data, 12);
        if (!digits)
            return std::nullopt;
        // The all-odd row makes UPC-A draw as an EAN-13 with a leading 0, its twelve digits split
        // six and six.
        BarcodeSymbol symbol = Ean(*digits, EanParity[0]);
        symbol.text = *digits;
        return symbol;
    }
    case BarcodeType::Ean8: {
        const auto digits = WithCheckDigit(data, 8);
        if (!digits)
            return std::nullopt;
        // EAN-8 takes odd parity for all four left digits.
        BarcodeSymbol symbol = Ean(*digits, "0000");
        symbol.text = *digits;
        return symbol;
    }
    // Only these two encoders read addCheckDigit. The EAN family always computes or verifies its
    // check digit, and Code 128 and Postnet always add theirs.
    case BarcodeType::Interleaved2of5:
        return Interleaved2of5(data, addCheckDigit);
    case BarcodeType::Code39:
        return Code39(data, addCheckDigit);
    case BarcodeType::Code128:
        return Code128(data);
    case BarcodeType::Postnet:
        return Postnet(data);
    case BarcodeType::UpcE:
        break;
    }
    return std::nullopt;
}

std::optional<Escp2Barcode> ReadEscp2Barcode(std::string_view parameters)
{
    // Six header bytes come before the data, and fewer give nothing.
    if (parameters.size() < 6)
        return std::nullopt;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(parameters[i]); };
    // The type byte must be 0 to 7 and the module width 2 to 5 dots; any other value rejects the
    // header.
    if (at(0) > 7 || at(1) < 2 || at(1) > 5)
        return std::nullopt;
    Escp2Barcode barcode;
    barcode.type = static_cast<BarcodeType>(at(0));
    barcode.moduleDots = at(1);
    // The adjustment byte is read as signed and clamped, so 0xFE gives −2 and 0x10 gives 3.
    barcode.spaceAdjust = std::clamp(static_cast<int>(static_cast<signed char>(at(2))), -3, 3);
    // The bar height is little-endian: bytes 0x2C and 0x01 give 44 + 256 = 300.
    barcode.barHeight = at(3) + 256 * at(4);
    barcode.checkDigit = (at(5) & 1) != 0;
    // Bit 0 of the flags byte asks for a check digit, and bit 1 set turns the text off.
    barcode.humanReadable = (at(5) & 2) == 0;
    // Everything after the header becomes the data; nothing here checks it against the type.
    barcode.data.assign(parameters.substr(6));
    return barcode;
}

} // namespace quillmar::output
