/*
 * Turns the print server's keywords into names a user reads. Paper sizes take the PPD name from
 * the CUPS PWG media table. Paper sources first try a small table of fixed names, then split the
 * keyword at '-' and '_' and capitalise each word.
 */
#include "platform/cups/ReadableNames.h"

#include <cups/cups.h>

#include <cctype>
#include <map>

namespace quillmar::platform {

std::string commonPaperName(const std::string& id)
{
    // pwgMediaForPWG gives null for a name missing from the table; the table's ppd field is then
    // used as the common name.
    const pwg_media_t* media = pwgMediaForPWG(id.c_str());
    // Sizes outside the known table get a name made of their dimensions ("123.45x67.8mm"):
    // the server describes those better.
    if (!media || !media->ppd || std::isdigit(static_cast<unsigned char>(media->ppd[0])))
        return {};
    return media->ppd;
}

std::string readableSourceName(const std::string& keyword)
{
    static const std::map<std::string, std::string> special = {
        { "auto", "Automatic" },
        { "by-pass-tray", "Bypass Tray" },
        { "alternate", "Alternate" },
    };
    // The table holds keywords the word split would render differently: "by-pass-tray" would give
    // "By Pass Tray" and "auto" would give "Auto".
    if (const auto it = special.find(keyword); it != special.end())
        return it->second;
    std::string name;
    bool wordStart = true;
    // For example, "tray-1" becomes "Tray 1". Letters after the first of a word keep their case,
    // and two separators in a row give two spaces.
    for (const char c : keyword) {
        if (c == '-' || c == '_') {
            name += ' ';
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return name;
}

} // namespace quillmar::platform
