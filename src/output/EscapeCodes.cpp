/*
 * Turns printer escape sequences in spool text into their replacements, using a table that is read
 * from a store on every call. TranslateEscapeCodes falls back to the built-in entries when the
 * store holds none, and writes them back. It then splits each entry with SplitEscapeEntry, whose
 * codes field becomes bytes through CodesToBytes and CodeToByte, and replaces every occurrence in
 * the text. Entries apply one after another to the growing result. Before each replacement, a size
 * check bounds how large the block may become.
 */
#include "output/EscapeCodes.h"

#include "output/ByteText.h"
#include "output/CommaText.h"

#include <climits>

namespace quillmar::output {

const std::vector<std::string>& DefaultEscapeEntries()
{
    // A function-local static, built once on first use and returned by reference;
    // TranslateEscapeCodes copies it into its own vector before using it.
    static const std::vector<std::string> entries = {
        "Bold_on|27;40;115;51;66|<$RTF>b ",
        "Bold_on|27;40;115;54;66|<$RTF>b ",
        "Bold_off|27;40;115;48;66|<$RTF>b0 ",
        "Bold_off|27;40;115;66|<$RTF>b0 ",
        "Italics_on|27;40;115;49;83|<$RTF>i ",
        "Italics_off|27;40;115;48;83|<$RTF>i0 ",
        "Underline_on|27;38;100;48;68|<$RTF>u ",
        "Underline_on|27;38;100;49;68|<$RTF>u ",
        "Underline_on|27;38;100;50;68|<$RTF>u ",
        "Underline_on|27;38;100;51;68|<$RTF>u ",
        "Underline_on|27;38;100;52;68|<$RTF>u ",
        "Underline_off|27;38;100;64|<$RTF>u0 ",
        "Normal_Width|27;40;115;49;48;72<$RTF>fs20 ",
        "Normal_Width|27;40;115;49;48;104|<$RTF>fs20 ",
        "Normal_Width|27;38;107;48;83|<$RTF>fs20 ",
        "Normal_Width|27;38;107;48;115|<$RTF>fs20 ",
        "Condensed|27;40;115;17;72|<$RTF>fs14 ",
        "Condensed|27;40;115;49;55;72|<$RTF>fs14 ",
        "Condensed|27;38;107;50;83|<$RTF>fs14 ",
        "Condensed|27;38;107;50;115|<$RTF>fs14 ",
        "Condensed|27;40;115;49;54;46;54;72|<$RTF>fs14 ",
        "Normal_Height|27;40;115;48;85|<$RTF>fs20 ",
        "Cpi2|27;40;115;50;72|<$RTF>fs40 ",
        "Cpi3|27;40;115;51;72|<$RTF>fs38 ",
        "Cpi4|27;40;115;52;72|<$RTF>fs36 ",
        "Cpi5|27;40;115;53;72|<$RTF>fs34 ",
        "Cpi6|27;40;115;54;72|<$RTF>fs41 ",
        "Cpi7|27;40;115;55;72|<$RTF>fs35 ",
        "Cpi8|27;40;115;56;72|<$RTF>fs31 ",
        "Cpi9|27;40;115;57;72|<$RTF>fs27 ",
        "Cpi10|27;40;115;49;48;72|<$RTF>fs24 ",
        "Cpi11|27;40;115;49;49;72|<$RTF>fs22 ",
        "Cpi12|27;40;115;49;50;72|<$RTF>fs20 ",
        "Cpi12|27;38;107;52;83|<$RTF>fs20 ",
        "Cpi13|27;40;115;49;51;72|<$RTF>fs18 ",
        "Cpi14|27;40;115;49;52;72|<$RTF>fs17 ",
        "Cpi15|27;40;115;49;53;72|<$RTF>fs16 ",
        "Cpi16|27;40;115;49;54;72|<$RTF>fs15 ",
        "Cpi17|27;40;115;49;55;72|<$RTF>fs14 ",
        "Cpi18|27;40;115;49;56;72|<$RTF>fs13 ",
        "Cpi19|27;40;115;49;57;72|<$RTF>fs12 ",
        "Cpi20|27;40;115;50;48;72|<$RTF>fs11 ",
        "Superscript|27;40;115;49;85|<$RTF>super ",
        "Subscript_on|27;40;115;45;49;85|<$RTF>sub ",
        "Sub-Superscript_off|27;40;115;45;49;85|<$RTF>nosupersub ",
        "HorTab|9|<$RTF>tab ",
    };
    return entries;
}

namespace {

// One code: optional leading blanks, optional sign, decimal digits and nothing else.
unsigned char CodeToByte(std::string_view code)
{
    std::size_t pos = 0;
    // Leading blanks are skipped, but trailing ones are not: "27 " leaves pos short of the end and
    // throws.
    while (pos < code.size() && (code[pos] == ' ' || code[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < code.size() && (code[pos] == '-' || code[pos] == '+'))
        negative = code[pos++] == '-';
    // Marks where the digits begin, so that pos == digits after the loop means no digit was read,
    // as with "", "-" or " ".
    const std::size_t digits = pos;
    long long value = 0;
    for (; pos < code.size() && code[pos] >= '0' && code[pos] <= '9'; ++pos) {
        value = value * 10 + (code[pos] - '0');
        // Stops the accumulation once the value passes INT_MAX + 1, so the long long never
        // overflows. The range check below then throws for it.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    // A negative value may reach INT_MAX + 1, so the lowest accepted value is -2147483648; the
    // highest positive one is INT_MAX.
    if (pos == digits || pos != code.size()
        || value > (negative ? static_cast<long long>(INT_MAX) + 1 : INT_MAX))
        throw EscapeCodeError("'" + std::string(code) + "' is not a valid integer value");
    if (negative)
        value = -value;
    // Two's complement masking keeps the low byte of negative values too, so -256 gives 0.
    return static_cast<unsigned char>(value & 0xFF);
}

} // namespace

std::string CodesToBytes(std::string_view codes)
{
    std::string bytes;
    std::size_t start = 0;
    while (true) {
        // On the last code find gives npos, and substr clamps the huge length to the rest. Empty
        // codes, as in "27;;40", an empty string or a trailing ";", reach CodeToByte empty and
        // throw.
        const std::size_t end = codes.find(';', start);
        bytes += static_cast<char>(CodeToByte(codes.substr(start, end - start)));
        if (end == std::string_view::npos)
            return bytes;
        start = end + 1;
    }
}

// Only the first two separators split the entry, so the replacement may itself hold the separator.
// For "HorTab|9|<$RTF>tab ", field 1 gives the single byte 9 and field 2 gives "<$RTF>tab ". A
// field other than 1 or 2 gives an empty string.
std::string SplitEscapeEntry(std::string_view entry, int field, char separator)
{
    const std::size_t first = entry.find(separator);
    const std::size_t second = first == std::string_view::npos ? first : entry.find(separator, first + 1);
    if (second == std::string_view::npos)
        return std::string(entry);
    if (field == 1)
        return CodesToBytes(entry.substr(first + 1, second - first - 1));
    if (field == 2)
        return std::string(entry.substr(second + 1));
    return {};
}

std::string TranslateEscapeCodes(std::string_view text, const EscapeTableStore& store)
{
    // The store is read anew for every block, so a changed table takes effect on the next call.
    std::vector<std::string> entries = SplitCommaText(store.read());
    if (entries.empty()) {
        entries = DefaultEscapeEntries();
        std::string value = JoinCommaText(entries);
        // The joined default table is written enclosed in single quotes.
        value.insert(value.begin(), '\'');
        value += '\'';
        store.write(value);
    }
    std::string result(text);
    for (const std::string& entry : entries) {
        const std::string replacement = SplitEscapeEntry(entry, 2);
        // A code that is not a whole number in any entry throws here, so the whole block fails
        // rather than being partly translated.
        const std::string sequence = SplitEscapeEntry(entry, 1);
        // An entry without two separators yields the same string for both fields, and so is passed
        // over here.
        if (sequence == replacement)
            continue;
        if (replacement.size() > sequence.size()) {
            // Growth is checked only for replacements longer than their sequence. For example, a
            // 5-byte sequence found 10 times, replaced by 9 bytes, adds 40 bytes.
            const std::size_t growth
                = CountOccurrences(result, sequence) * (replacement.size() - sequence.size());
            // The first test keeps the subtraction from wrapping. Comparing against the space
            // left, rather than adding, avoids overflow in the sum.
            if (result.size() > MaxTranslatedSize || growth > MaxTranslatedSize - result.size())
                throw EscapeCodeError("the escape-code table makes a block of text larger than "
                    + std::to_string(MaxTranslatedSize >> 20) + " MiB");
        }
        // Later entries also see bytes that earlier replacements inserted.
        result = ReplaceAll(result, sequence, replacement);
    }
    return result;
}

} // namespace quillmar::output
