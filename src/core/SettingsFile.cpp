#include "core/Settings.h"

// Placeholder until the settings file reader and writer land.
void Settings::LoadSettings() {}
void Settings::SaveSettings()
{
    if (m_iniLock > 0)
        return;
    if (m_stopHook)
        m_stopHook();
}
bool Settings::IsDebug() { return false; }
std::string Settings::readValue(const std::string&, const std::string&, const std::string& def) const { return def; }
void Settings::writeValue(const std::string&, const std::string&, const std::string&) {}
