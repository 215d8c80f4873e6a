#include "reportjobs/LayoutFile.h"

#include <cstdint>
#include <cstdlib>

// Whatever the reader accepts, it reads back exactly as it writes it: over the text it came
// from and written whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReportLayout layout;
    try {
        layout = ParseLayout(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const LayoutError&) {
        return 0;
    }
    const QByteArray written = FormatLayout(layout);
    try {
        const ReportLayout again = ParseLayout(written);
        if (!(again == layout) || FormatLayout(again) != written)
            std::abort();
        const QByteArray whole = FormatNewLayout(layout);
        if (!(ParseLayout(whole) == layout) || FormatNewLayout(ParseLayout(whole)) != whole)
            std::abort();
    } catch (const LayoutError&) {
        std::abort();
    }
    return 0;
}
