#include "core/IniFile.h"
#include "core/IniValues.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

using namespace quillmar::core;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool hasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool hasOuterBlank(std::string_view s)
{
    return !s.empty() && (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t');
}

// Names and values that a line of the file carries unchanged, so that what is written is
// what is read.
bool plainSection(std::string_view s)
{
    return !hasOuterBlank(s) && s.find(']') == std::string_view::npos;
}
bool plainKey(std::string_view s)
{
    return !s.empty() && !hasOuterBlank(s) && s.find('=') == std::string_view::npos && s.front() != ';'
        && s.front() != '#' && s.front() != '[';
}
bool plainValue(std::string_view s)
{
    const bool quoted = s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
    return !hasLineBreak(s) && !hasOuterBlank(s) && !quoted && s.size() <= IniFile::MaxValueLength;
}

// Every value is read in each stored form; a form that reads it writes it back readably.
void readForms(const std::string& value)
{
    if (const auto integer = parseIniInteger(value))
        check(parseIniInteger(std::to_string(*integer)) == integer);
    if (const auto flag = parseIniFlag(value))
        check(parseIniFlag(formatIniFlag(*flag)) == flag);
    for (const char separator : { '.', ',' }) {
        if (const auto number = parseIniNumber(value, separator)) {
            check(std::isfinite(*number));
            // Fifteen digits may round the largest doubles up past the range.
            if (std::fabs(*number) < 1e300)
                check(parseIniNumber(formatIniNumber(*number, separator), separator).has_value());
        }
    }
}

} // namespace

// The settings file keeps every byte it does not change, and a value set is the value read,
// in the document and in the file it writes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(32);
    const std::string key = input.ConsumeRandomLengthString(32);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    IniFile ini(bytes);
    check(ini.bytes() == bytes);
    const auto before = ini.value(section, key);
    if (before)
        readForms(*before);
    // Section and key names are the program's own and never hold a line break.
    if (hasLineBreak(section) || hasLineBreak(key))
        return 0;

    ini.setValue(section, key, value);
    const auto after = ini.value(section, key);
    if (plainSection(section) && plainKey(key))
        check(after.has_value() && (!plainValue(value) || after == value));
    const IniFile reread(ini.bytes());
    check(reread.value(section, key) == after);
    check(reread.bytes() == ini.bytes());
    if (after)
        readForms(*after);
    return 0;
}
