#include "engine/JournalLines.h"

#include <cstdint>
#include <cstdlib>

using namespace quillmar::engine;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool same(const JournalLines::Entry& a, const JournalLines::Entry& b)
{
    return a.state == b.state && a.slot == b.slot && a.name == b.name && a.stamp.device == b.stamp.device
        && a.stamp.inode == b.stamp.inode && a.stamp.size == b.stamp.size
        && a.stamp.modifiedNs == b.stamp.modifiedNs && a.stamp.changedNs == b.stamp.changedNs
        && a.job == b.job && a.printer == b.printer;
}

} // namespace

// Any journal file reads without harm, and what it holds, written compacted, reads back the
// same: a compaction never changes what the journal knows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const JournalLines::Entries entries = JournalLines::read(text);
    const JournalLines::Entries again = JournalLines::read(JournalLines::compacted(entries));
    check(again.size() == entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        check(it.key() == JournalLines::keyOf(it->stamp));
        check(again.contains(it.key()) && same(again.value(it.key()), *it));
    }
    return 0;
}
