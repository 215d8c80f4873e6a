/*
 * Byte-exact search helpers: ReplaceAll copies the spans between matches and the replacement into
 * one reserved result, and CountOccurrences steps through matches the same way.
 */
#include "output/ByteText.h"

namespace quillmar::output {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string result;
    std::size_t start = 0;
    std::size_t hit = text.find(from);
    if (hit == std::string_view::npos)
        return std::string(text);
    result.reserve(text.size());
    while (hit != std::string_view::npos) {
        result.append(text, start, hit - start);
        result.append(to);
        // Resuming behind the match keeps matches from overlapping: ReplaceAll("aaa", "aa", "b")
        // gives "ba", and CountOccurrences counts 1.
        start = hit + from.size();
        hit = text.find(from, start);
    }
    result.append(text, start);
    return result;
}

std::size_t CountOccurrences(std::string_view text, std::string_view from)
{
    if (from.empty())
        return 0;
    std::size_t count = 0;
    for (std::size_t hit = text.find(from); hit != std::string_view::npos;
         hit = text.find(from, hit + from.size()))
        ++count;
    return count;
}

} // namespace quillmar::output
