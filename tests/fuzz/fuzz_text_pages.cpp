#include "output/PageRtf.h"
#include "output/RtfReader.h"
#include "output/TextPages.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

using namespace quillmar::output;

// Spool bytes in pieces of any size, an emulation, a code page and an escape-code table taken
// from the input too, through the whole chain
// from blocks to pages to page documents to the RTF reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool defaultTable = input.ConsumeBool();
    DosTextOptions options;
    options.emulation = static_cast<Emulation>(input.ConsumeIntegralInRange(0, 2));
    options.codePage = input.ConsumeBool() ? 437 : 1252;
    const std::size_t blockSize = input.ConsumeIntegralInRange<std::size_t>(1, TextBlockSize);
    const std::string table = defaultTable ? std::string() : input.ConsumeRandomLengthString(2047);
    const std::string spool = input.ConsumeRemainingBytesAsString();
    const EscapeTableStore store { [&] { return table; }, [](const std::string&) {} };

    TTextLines pages;
    try {
        SpoolTextReader reader(pages, store, options);
        for (std::size_t pos = 0; pos < spool.size(); pos += blockSize)
            reader.add(std::string_view(spool).substr(pos, blockSize));
        reader.finish();
    } catch (const EscapeCodeError&) {
        return 0;
    }
    for (int i = 0; i < pages.Count(); ++i)
        ReadRtf(PageRtfDocument("Courier New", 11, pages.Items(i)));
    return 0;
}
