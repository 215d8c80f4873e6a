/*
 * Reads and writes comma text. SplitCommaText walks the text once, taking a quoted or bare item at
 * each position and then skipping blanks and at most one comma; JoinCommaText quotes exactly the
 * items whose characters would otherwise end or split them, so splitting its output gives the
 * items back.
 */
#include "output/CommaText.h"

#include "output/ByteText.h"

namespace quillmar::output {

namespace {

std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsBlankOrControl(text[pos]))
        ++pos;
    return pos;
}

// Reads the quoted item that starts at text[pos] (a double quote); answers the position
// behind its closing quote.
std::size_t ReadQuoted(std::string_view text, std::size_t pos, std::string& item)
{
    ++pos;
    while (pos < text.size()) {
        const std::size_t quote = text.find('"', pos);
        if (quote == std::string_view::npos)
            break;
        item.append(text, pos, quote - pos);
        // A doubled quote inside quotes stands for one quote, and the item goes on.
        if (quote + 1 < text.size() && text[quote + 1] == '"') {
            item += '"';
            pos = quote + 2;
        } else {
            return quote + 1;
        }
    }
    item.append(text, pos);
    return text.size();
}

bool NeedsQuotes(const std::string& item)
{
    for (char c : item) {
        if (IsBlankOrControl(c) || c == '"' || c == ',')
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> SplitCommaText(std::string_view text)
{
    std::vector<std::string> items;
    std::size_t pos = SkipBlanks(text, 0);
    while (pos < text.size()) {
        std::string item;
        if (text[pos] == '"') {
            pos = ReadQuoted(text, pos, item);
        } else {
            const std::size_t begin = pos;
            while (pos < text.size() && !IsBlankOrControl(text[pos]) && text[pos] != ',')
                ++pos;
            item.assign(text, begin, pos - begin);
        }
        items.push_back(std::move(item));
        pos = SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == ',') {
            // An empty stretch between two commas is read as an empty bare item, so "a,,b" gives
            // "a", "", "b"; a final comma has no such stretch, so its empty item is added here:
            // "a," gives "a", "".
            if (pos + 1 == text.size())
                items.emplace_back();
            pos = SkipBlanks(text, pos + 1);
        }
    }
    return items;
}

std::string JoinCommaText(const std::vector<std::string>& items)
{
    // Written bare, a lone empty item would be an empty text, which splits into no items at all.
    if (items.size() == 1 && items.front().empty())
        return "\"\"";
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ',';
        if (NeedsQuotes(items[i]))
            text += '"' + ReplaceAll(items[i], "\"", "\"\"") + '"';
        else
            text += items[i];
    }
    return text;
}

} // namespace quillmar::output
