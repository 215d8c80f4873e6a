/*
 * Checks IniFile's read and write rules through a table of cases, each made of a file's bytes, a
 * section and key, an optional write, the value expected afterwards and the bytes expected
 * afterwards. The first group of cases only reads; the second writes with setValue. For every case
 * the test compares the value, the whole file byte for byte, and the value parsed again from the
 * written bytes. A write must therefore keep the untouched lines exactly as they were and read
 * back the same.
 */
#include "core/IniFile.h"

#include <gtest/gtest.h>

using namespace quillmar::core;

namespace {

// A file as Windows' profile functions and a hand edit leave it: CRLF line ends, names in
// other cases, blanks around "=", a comment, an unknown key and a quoted table.
const std::string Windows = "[ALGEMEEN]\r\n"
                            "Scoop = SP*.*\r\n"
                            "Opmerking=kantoor\r\n"
                            "\r\n"
                            "[spooler1]\r\n"
                            "DIRECTORY=C:\\SPOOL\r\n"
                            "Printer=\"HP LaserJet\"\r\n"
                            "; printers of the second floor\r\n"
                            "\r\n"
                            "[HP]\r\n"
                            "Escapecodes='\"E\",\"\"'\r\n";

// One row of the rule table; a std::nullopt read means the key must come back missing, which
// differs from an empty value.
struct FormatCase
{
    // Shown as the failure trace, so a failing row can be found by its rule.
    const char* rule;
    std::string file;
    // Section and key are given in various cases because lookups ignore case.
    const char* section;
    const char* key;
    std::optional<std::string> write; // the value this case writes, if any
    std::optional<std::string> read; // the value read afterwards
    std::optional<std::string> after = {}; // the file after the write; unchanged when not given
};

// Replaces the first occurrence of from, so each expected file is the shared Windows text with one
// line changed.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

// In the write cases a file without CR line ends gets LF: writing K to "[A]" gives "[A]\nK=v\n".
// Writing an unchanged value keeps "K = v  " with its blanks. "a\r\nb" is stored as "a  b", one
// blank for each break character. A value of "'x'" is written as it is but reads back as x,
// because reading removes one pair of quotes. In the read cases, 3000 x's read back as the first
// 2047.
const std::vector<FormatCase> Cases = {
    { "names in any case", Windows, "Spooler1", "Directory", {}, "C:\\SPOOL" },
    { "blanks around = dropped", Windows, "algemeen", "SCOOP", {}, "SP*.*" },
    { "double quotes removed", Windows, "Spooler1", "Printer", {}, "HP LaserJet" },
    { "single quotes removed, inner quotes kept", Windows, "hp", "escapecodes", {}, "\"E\",\"\"" },
    { "key of another section not seen", Windows, "Spooler1", "Scoop", {}, {} },
    { "missing section", Windows, "Spooler2", "Directory", {}, {} },
    { "missing key", Windows, "Algemeen", "Interval", {}, {} },
    { "empty value is empty, not missing", "[A]\nK=\n", "A", "K", {}, "" },
    { "blank value is empty", "[A]\nK =  \t\n", "A", "K", {}, "" },
    { "tabs are blanks", "[A]\nK\t=\tv w\t\n", "A", "K", {}, "v w" },
    { "value after the first =", "[A]\nK=a=b\n", "A", "K", {}, "a=b" },
    { "quotes that do not match stay", "[A]\nK='abc\"\n", "A", "K", {}, "'abc\"" },
    { "a lone quote stays", "[A]\nK=\"\n", "A", "K", {}, "\"" },
    { "only one pair removed", "[A]\nK=''x''\n", "A", "K", {}, "'x'" },
    { "at most 2047 characters", "[A]\nK=" + std::string(3000, 'x') + "\n", "A", "K", {},
        std::string(2047, 'x') },
    { "first of two keys counts", "[A]\nK=1\nk=2\n", "A", "K", {}, "1" },
    { "first of two sections counts", "[A]\nK=1\n[a]\nK=2\n", "A", "K", {}, "1" },
    { "keys before any section belong to none", "K=1\n[A]\n", "A", "K", {}, {} },
    { "comment lines are no keys", "[A]\n;K=1\n#K=2\n", "A", ";K", {}, {} },
    { "last line without line end", "[A]\nK=v", "A", "K", {}, "v" },
    { "byte order mark before the first section", "\xEF\xBB\xBF[A]\r\nK=v\r\n", "A", "K", {}, "v" },
    { "bytes kept as they are", "[A]\nK=caf\xE9\n", "A", "K", {}, "caf\xE9" },

    { "replaced where it stands, CRLF kept", Windows, "SPOOLER1", "directory", "D:\\DOS", "D:\\DOS",
        replaced(Windows, "DIRECTORY=C:\\SPOOL", "DIRECTORY=D:\\DOS") },
    { "replacement keeps the key's spelling and blanks", Windows, "Algemeen", "scoop", "*.PRN", "*.PRN",
        replaced(Windows, "Scoop = SP*.*", "Scoop = *.PRN") },
    { "an unchanged value leaves the line alone", "[A]\r\nK = v  \r\n", "A", "K", "v", "v",
        "[A]\r\nK = v  \r\n" },
    { "new key after the last key of its section", Windows, "Spooler1", "Actief", "1", "1",
        replaced(Windows, "HP LaserJet\"\r\n", "HP LaserJet\"\r\nActief=1\r\n") },
    { "new key in an empty last section", "[A]", "A", "K", "v", "v", "[A]\nK=v\n" },
    { "missing section added at the end", Windows, "Spooler2", "RAW", "1", "1",
        Windows + "[Spooler2]\r\nRAW=1\r\n" },
    { "missing file created", "", "A", "K", "v", "v", "[A]\nK=v\n" },
    { "line end added to an unended last line", "[A]\nK=v", "A", "L", "w", "w", "[A]\nK=v\nL=w\n" },
    { "values written as they are", "[A]\n", "A", "K", "'x'", "x", "[A]\nK='x'\n" },
    // An LF alone would make the CR a line end and the line another section.
    { "an unended last line ending in CR keeps it", "[\r", "", "K", "v", "v", "[\r\r\n[]\nK=v\n" },
    { "line breaks in a value become blanks", "[A]\n", "A", "K", "a\r\nb", "a  b", "[A]\nK=a  b\n" },
};

} // namespace

// The third check parses ini.bytes() anew, so a value kept only in memory and not in the bytes
// would fail it.
TEST(IniFile, FormatRules)
{
    for (const FormatCase& c : Cases) {
        SCOPED_TRACE(c.rule);
        IniFile ini(c.file);
        // Read-only cases skip the write, so their bytes must come back unchanged.
        if (c.write)
            ini.setValue(c.section, c.key, *c.write);
        EXPECT_EQ(ini.value(c.section, c.key), c.read);
        // after.value_or(c.file) expects the input unchanged for read cases and for any row that
        // leaves after out.
        EXPECT_EQ(ini.bytes(), c.after.value_or(c.file));
        EXPECT_EQ(IniFile(ini.bytes()).value(c.section, c.key), c.read);
    }
}
