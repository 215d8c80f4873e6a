#include "engine/SettingsEscapeTable.h"

#include "core/Settings.h"
#include "output/CommaText.h"

namespace {

const std::string Section = "HP";
const std::string Key = "Escapecodes";

// A settings file that cannot be written (read-only, on a full disk) does not stop formatted
// output: the default table serves from memory.
void writeTable(Settings& settings, const std::string& value)
{
    try {
        settings.writeBytes(Section, Key, value);
    } catch (const SettingsWriteError&) { }
}

} // namespace

EscapeTableStore EscapeTableInSettings(Settings& settings)
{
    return {
        [&settings] { return settings.readBytes(Section, Key, ""); },
        [&settings](const std::string& value) { writeTable(settings, value); },
    };
}

std::string EnsureEscapeTable(Settings& settings, bool formattedJob)
{
    std::string value = settings.readBytes(Section, Key, "");
    if (!SplitCommaText(value).empty())
        return value;
    bool formatted = formattedJob;
    for (int n = 1; n <= Settings::SlotCount; ++n) {
        const SpoolerSlot* slot = settings.slot(n);
        formatted = formatted
            || (slot->active() && slot->outputMode() != OutputMode::Raw
                && slot->outputMode() != OutputMode::None);
    }
    if (!formatted)
        return value;
    // Enclosed in single quotes in the file, as a read gives it back without them.
    value = JoinCommaText(DefaultEscapeEntries());
    writeTable(settings, "'" + value + "'");
    return value;
}
