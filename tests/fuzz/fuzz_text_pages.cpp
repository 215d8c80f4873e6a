#include "output/PageRtf.h"
#include "output/RtfReader.h"
#include "output/TextPages.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

// Spool bytes, and an escape-code table taken from the input too, through the whole chain
// from blocks to pages to page documents to the RTF reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool defaultTable = input.ConsumeBool();
    const std::string table = defaultTable ? std::string() : input.ConsumeRandomLengthString(2047);
    const std::string spool = input.ConsumeRemainingBytesAsString();
    const EscapeTableStore store { [&] { return table; }, [](const std::string&) {} };

    TTextLines pages;
    try {
        for (std::size_t pos = 0; pos < spool.size(); pos += TextBlockSize)
            AddTextBlock(pages, std::string_view(spool).substr(pos, TextBlockSize), store);
    } catch (const EscapeCodeError&) {
        return 0;
    }
    for (int i = 0; i < pages.Count(); ++i)
        ReadRtf(PageRtfDocument("Courier New", 11, pages.Items(i)));
    return 0;
}
