#include "output/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillmar::output;

// Any bytes are an RTF document to the reader: it must neither crash nor hang.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const RtfDocument doc = ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t characters = 0;
    for (const RtfParagraph& paragraph : doc.paragraphs) {
        for (const RtfRun& run : paragraph.runs)
            characters += run.text.size();
    }
    // Every character of output comes from at least one byte of input, at most four bytes each.
    if (characters > 4 * size + 4)
        __builtin_trap();
    return 0;
}
