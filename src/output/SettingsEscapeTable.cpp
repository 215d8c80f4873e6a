#include "output/SettingsEscapeTable.h"

#include "core/Settings.h"

EscapeTableStore EscapeTableInSettings(Settings& settings)
{
    return {
        [&settings] { return settings.readValue("HP", "Escapecodes", ""); },
        [&settings](const std::string& value) { settings.writeValue("HP", "Escapecodes", value); },
    };
}
