#include "output/Barcodes.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quillmar::output;

// ESC ( B parameters and data as a job gives them, made into a symbol.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto barcode = ReadEscp2Barcode(std::string(reinterpret_cast<const char*>(data), size));
    if (!barcode)
        return 0;
    const auto symbol = EncodeBarcode(barcode->type, barcode->data, barcode->checkDigit);
    if (symbol && symbol->widths.empty() && symbol->tall.empty())
        __builtin_trap();
    return 0;
}
