#include "output/LineEndRepair.h"

#include <cstring>

namespace quillmar::output {

namespace {

// The next CR LF CR in [from, end), or end.
const char* findSequence(const char* from, const char* end)
{
    while (end - from >= 3) {
        const auto* cr
            = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from - 2)));
        if (!cr)
            break;
        if (cr[1] == '\n' && cr[2] == '\r')
            return cr;
        from = cr + 1;
    }
    return end;
}

} // namespace

QByteArray repairLineEnds(const QByteArray& block)
{
    const char* begin = block.constData();
    const auto* zero
        = static_cast<const char*>(std::memchr(begin, '\0', static_cast<std::size_t>(block.size())));
    const char* scanEnd = zero ? zero : begin + block.size();
    const char* found = findSequence(begin, scanEnd);
    if (found == scanEnd)
        return block;

    QByteArray out;
    out.reserve(block.size());
    const char* from = begin;
    for (; found != scanEnd; found = findSequence(from, scanEnd)) {
        out.append(from, found - from);
        out.append("\r\n", 2);
        from = found + 3;
    }
    out.append(from, begin + block.size() - from);
    return out;
}

} // namespace quillmar::output
