#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::output {

// The escape-code table turns printer escape sequences (HP PCL) in spool text into RTF
// formatting. Each entry is "name|codes|replacement": codes are decimal byte values
// separated by ";", the replacement is everything after the second "|" and normally holds
// "<$RTF>" followed by one RTF control word. Entries apply in table order.

// A code in the table that is not a whole number, or an empty code.
class EscapeCodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where the table is kept: the stored value (comma text, as read from the settings file
// with its enclosing quotes already removed) and how a new value is written.
struct EscapeTableStore
{
    std::function<std::string()> read;
    std::function<void(const std::string&)> write;
};

// The 46 built-in entries, used and written back while the stored table has no entries.
const std::vector<std::string>& DefaultEscapeEntries();

// Field 1 of an entry: its codes as bytes (see CodesToBytes); field 2: its replacement.
// An entry without two separators gives itself for either field.
std::string SplitEscapeEntry(std::string_view entry, int field, char separator = '|');

// "27;40;115" gives the bytes 27, 40, 115. Each code is a decimal integer with optional
// leading blanks and sign; its low 8 bits make the byte (283 gives 27, -1 gives 255).
// Throws EscapeCodeError for any other code, an empty one included.
std::string CodesToBytes(std::string_view codes);

// A translated block may grow to this size. Entries apply to what the ones before them
// inserted, so a table whose replacements hold the bytes of later entries can multiply a
// block's size entry by entry; such a table fails with EscapeCodeError instead.
inline constexpr std::size_t MaxTranslatedSize = 4 << 20;

// Applies the table, read anew from the store, to one block of spool text. A store
// without entries gets the default table written back, enclosed in single quotes.
std::string TranslateEscapeCodes(std::string_view text, const EscapeTableStore& store);

} // namespace quillmar::output
