#include "engine/SettingsEscapeTable.h"

#include "core/Settings.h"
#include "output/CommaText.h"

namespace quillmar::engine {

namespace {

const std::string Section = "HP";
const std::string Key = "Escapecodes";

// A settings file that cannot be written (read-only, on a full disk) does not stop formatted
// output: the default table serves from memory.
void writeTable(core::Settings& settings, const std::string& value)
{
    try {
        settings.writeBytes(Section, Key, value);
    } catch (const core::SettingsWriteError&) { }
}

} // namespace

output::EscapeTableStore EscapeTableInSettings(core::Settings& settings)
{
    return {
        [&settings] { return settings.readBytes(Section, Key, ""); },
        [&settings](const std::string& value) { writeTable(settings, value); },
    };
}

std::string EnsureEscapeTable(core::Settings& settings, bool formattedJob)
{
    std::string value = settings.readBytes(Section, Key, "");
    if (!output::SplitCommaText(value).empty())
        return value;
    bool formatted = formattedJob;
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        const core::SpoolerSlot* slot = settings.slot(n);
        formatted = formatted
            || (slot->active() && slot->outputMode() != core::OutputMode::Raw
                && slot->outputMode() != core::OutputMode::None);
    }
    if (!formatted)
        return value;
    // Enclosed in single quotes in the file, as a read gives it back without them.
    value = output::JoinCommaText(output::DefaultEscapeEntries());
    writeTable(settings, "'" + value + "'");
    return value;
}

} // namespace quillmar::engine
