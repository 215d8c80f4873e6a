#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::output {

// The geometry of the barcodes that ESC/P2's "ESC ( B" prints: bar and space widths in
// modules (the narrowest element), the human-readable line, check digits computed or
// verified.

// In the order of ESC ( B's type byte.
enum class BarcodeType { Ean13, Ean8, Interleaved2of5, UpcA, UpcE, Code39, Code128, Postnet };

struct BarcodeSymbol
{
    // Widths in modules, bar first, then space, bar, ... (empty for POSTNET).
    std::vector<double> widths;
    // POSTNET: bars one module wide with a module between them, each tall or half high.
    std::vector<bool> tall;
    std::string text; // the human-readable line, check digit included

    double modules() const;
};

// Wide elements of Code 39 and Interleaved 2 of 5, in modules.
inline constexpr double WideModules = 3;

// The symbol for the data. EAN-13, EAN-8 and UPC-A take their digits without the check
// digit (which is added) or with it (which must be right). Code 39 and Interleaved 2 of 5
// add theirs when asked; Code 128 always has one (no digit of the text), POSTNET too.
// None when the data do not fit the type: wrong characters or length, a wrong check digit.
// UPC-E is not made.
std::optional<BarcodeSymbol> EncodeBarcode(
    BarcodeType type, std::string_view data, bool addCheckDigit = false);

// The modulo-10 check digit of EAN, UPC and Interleaved 2 of 5 (weights 3 and 1 from the
// right); the digits must be digits.
int WeightedCheckDigit(std::string_view digits);

// "ESC ( B nL nH k m s v1 v2 c data": what follows nL nH.
struct Escp2Barcode
{
    BarcodeType type = BarcodeType::Ean13;
    int moduleDots = 2; // module width in 1/180 inch
    int spaceAdjust = 0; // added to every space, in 1/360 inch (-3 to 3)
    int barHeight = 0; // in 1/180 inch
    bool checkDigit = false; // control bit 0: add one (Code 39, Interleaved 2 of 5)
    bool humanReadable = true; // control bit 1 clear
    std::string data;
};

// None for fewer than six bytes, a type above 7 or a module width outside 2 to 5.
std::optional<Escp2Barcode> ReadEscp2Barcode(std::string_view parameters);

} // namespace quillmar::output
