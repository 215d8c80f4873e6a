#include "output/SettingsEscapeTable.h"

#include "core/Settings.h"

EscapeTableStore EscapeTableInSettings(Settings& settings)
{
    return {
        [&settings] { return settings.readValue("HP", "Escapecodes", ""); },
        // A settings file that cannot be written (read-only, on a full disk) does not stop
        // formatted output: the default table serves from memory.
        [&settings](const std::string& value) {
            try {
                settings.writeValue("HP", "Escapecodes", value);
            } catch (const SettingsWriteError&) { }
        },
    };
}
