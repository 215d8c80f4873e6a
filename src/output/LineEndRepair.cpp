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

// Moves [from, from + size) to out, where out is from or lies before it.
char* moveDown(const char* from, std::size_t size, char* out)
{
    if (out != from)
        std::memmove(out, from, size);
    return out + size;
}

} // namespace

char* repairLineEndsInto(const char* from, const char* end, char* out)
{
    const auto* zero
        = static_cast<const char*>(std::memchr(from, '\0', static_cast<std::size_t>(end - from)));
    const char* scanEnd = zero ? zero : end;
    for (const char* found = findSequence(from, scanEnd); found != scanEnd;
         found = findSequence(from, scanEnd)) {
        // The sequence's CR LF stays where it is; its second CR goes.
        out = moveDown(from, static_cast<std::size_t>(found + 2 - from), out);
        from = found + 3;
    }
    return moveDown(from, static_cast<std::size_t>(end - from), out);
}

QByteArray repairLineEnds(const QByteArray& block)
{
    QByteArray out(block.size(), Qt::Uninitialized);
    const char* begin = block.constData();
    char* last = repairLineEndsInto(begin, begin + block.size(), out.data());
    out.truncate(last - out.constData());
    return out;
}

} // namespace quillmar::output
