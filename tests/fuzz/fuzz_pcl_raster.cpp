#include "output/PclRasterRows.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

using namespace quillmar::output;

// Rows of any width, each in any method with any data, one after the other on one seed row.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    PclRasterRows rows(input.ConsumeIntegralInRange<std::size_t>(0, 2 * PclRasterRows::MaxRowBytes));
    while (input.remaining_bytes() > 0) {
        const int method = input.ConsumeIntegralInRange(0, 10);
        if (method == 10)
            rows.clearSeed();
        else
            rows.decode(method, input.ConsumeRandomLengthString(4096));
    }
    if (rows.row().size() > PclRasterRows::MaxRowBytes)
        __builtin_trap();
    return 0;
}
