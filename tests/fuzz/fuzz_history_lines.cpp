#include "engine/HistoryLines.h"

#include <cstdint>
#include <cstdlib>

using namespace quillmar::engine;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool same(const JobOutcome& a, const JobOutcome& b)
{
    return a.time == b.time && a.slot == b.slot && a.file == b.file && a.target == b.target
        && a.bytes == b.bytes && a.result == b.result && a.reason == b.reason && a.keptCopy == b.keptCopy
        && a.attempts == b.attempts;
}

} // namespace

// Any history file reads without harm, and folding its updates into their entries (what the
// history does before it rotates) keeps every outcome as it was read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HistoryLines::Reader reader;
    reader.addText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    HistoryLines::Reader again;
    again.addText(reader.compacted());
    check(again.outcomes().size() == reader.outcomes().size());
    for (qsizetype i = 0; i < reader.outcomes().size(); ++i)
        check(same(again.outcomes()[i], reader.outcomes()[i]));
    return 0;
}
