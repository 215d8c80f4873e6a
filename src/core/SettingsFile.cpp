#include "core/IniFileStorage.h"
#include "core/IniValues.h"
#include "core/Settings.h"

#include <QLocale>

// Loading and saving the settings file. Loading reads the file once and sets every value
// with the settings lock raised; saving reads the file, sets every key in a fixed order and
// writes it back in one replacement.

namespace {

const std::string General = "Algemeen";

std::string toIni(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}
QString fromIni(const std::string& text)
{
    return QString::fromLocal8Bit(QByteArray::fromStdString(text));
}

// The user's decimal separator for numbers in the file. One that has no single byte of its
// own (rare) falls back to the point.
char decimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? point[0].toLatin1() : '.';
}

std::string sectionOf(const SpoolerSlot& slot)
{
    return "Spooler" + std::to_string(slot.number());
}

// The forms of values, each with the default for a missing or unreadable value.
QString readText(const IniFile& ini, const std::string& section, const char* key, const QString& def)
{
    const auto value = ini.value(section, key);
    return value ? fromIni(*value) : def;
}

bool readFlag(const IniFile& ini, const std::string& section, const char* key, bool def)
{
    const auto value = ini.value(section, key);
    return value ? parseIniFlag(*value).value_or(def) : def;
}

int readInteger(const IniFile& ini, const std::string& section, const char* key, int def)
{
    const auto value = ini.value(section, key);
    return value ? parseIniInteger(*value).value_or(def) : def;
}

double readNumber(const IniFile& ini, const std::string& section, const char* key, double def)
{
    const auto value = ini.value(section, key);
    return value ? parseIniNumber(*value, decimalSeparator()).value_or(def) : def;
}

// Raises the settings lock for as long as it lives, however the scope is left.
class IniLockRaised
{
public:
    explicit IniLockRaised(Settings& settings)
        : m_settings(settings)
    {
        m_settings.SetIniLock(m_settings.FIniLock() + 1);
    }
    ~IniLockRaised() { m_settings.SetIniLock(m_settings.FIniLock() - 1); }
    IniLockRaised(const IniLockRaised&) = delete;
    IniLockRaised& operator=(const IniLockRaised&) = delete;

private:
    Settings& m_settings;
};

} // namespace

void Settings::LoadSettings()
{
    if (m_printerReader)
        setPrinterList(m_printerReader());
    const IniFile ini = readIniFile(m_iniPath);
    IniLockRaised lock(*this);
    try {
        for (SpoolerSlot* s : m_slots)
            LoadSpoolerSettings(*s, ini);
        SetScoop(readText(ini, General, "Scoop", QStringLiteral("SP*.*")));
        SetPolling(readFlag(ini, General, "Continu", false));
        SetInterval(readInteger(ini, General, "Interval", 5000));
        SetAutoStart(readFlag(ini, General, "AutoStart", false));
        SetUseReport(readFlag(ini, General, "UseReport", false));
    } catch (...) {
        // The tabs are laid out for whatever did load, still without saving.
        Q_EMIT loaded();
        throw;
    }
    Q_EMIT loaded();
}

void Settings::LoadSpoolerSettings(SpoolerSlot& slot, const IniFile& ini)
{
    const std::string section = sectionOf(slot);
    slot.setFolder(readText(ini, section, "Directory", SpoolerSlot::defaultFolder()));
    slot.setPdfFolder(readText(ini, section, "DirectoryPDF", SpoolerSlot::defaultPdfFolder()));
    slot.setPrinter(matchPrinter(readText(ini, section, "Printer", QString())));
    slot.setActive(readFlag(ini, section, "Actief", SpoolerSlot::defaultActive(slot.number())));
    slot.applyModeFlag(OutputMode::Raw, readFlag(ini, section, "RAW", true));
    slot.applyModeFlag(OutputMode::Rtf, readFlag(ini, section, "RTF", false));
    slot.applyModeFlag(OutputMode::Pdf, readFlag(ini, section, "PDF", false));
    slot.setPaper(readText(ini, section, "Papier", QString()));
    slot.setBin(readText(ini, section, "Invoer", QString()));
    slot.setOrientation(readText(ini, section, "Afdrukstand", SpoolerSlot::defaultOrientation()));
    slot.setFontSize(readNumber(ini, section, "Tekengrootte", SpoolerSlot::DefaultFontSize));
    slot.setFontName(readText(ini, section, "Font", SpoolerSlot::defaultFontName()));
    slot.setCodePage(readInteger(ini, section, "Codetabel", SpoolerSlot::DefaultCodePage));
    slot.setEmulation(readText(ini, section, "Emulatie", SpoolerSlot::defaultEmulation()));
    slot.setLinesPerPage(readInteger(ini, section, "RegelsPerPagina", 0));
}

// The printer list's entry of that name in any case, else the first entry (the empty one):
// a printer that is no longer installed leaves the slot without a printer.
QString Settings::matchPrinter(const QString& stored) const
{
    for (const QString& entry : m_printerList) {
        if (entry.compare(stored, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return m_printerList.value(0);
}

void Settings::SaveSettings()
{
    if (m_iniLock > 0)
        return;
    if (m_stopHook)
        m_stopHook();
    IniFile ini = readIniFileForUpdate(m_iniPath);
    for (const SpoolerSlot* s : m_slots)
        SaveSpoolerSettings(*s, ini);
    ini.setValue(General, "Scoop", toIni(GetScoop()));
    ini.setValue(General, "Continu", formatIniFlag(GetPolling()));
    ini.setValue(General, "AutoStart", formatIniFlag(GetAutoStart()));
    ini.setValue(General, "Interval", std::to_string(m_interval));
    ini.setValue(General, "UseReport", formatIniFlag(GetUseReport()));
    writeIniFile(m_iniPath, ini);
}

void Settings::SaveSpoolerSettings(const SpoolerSlot& slot, IniFile& ini) const
{
    const std::string section = sectionOf(slot);
    ini.setValue(section, "Directory", toIni(slot.folder()));
    ini.setValue(section, "DirectoryPDF", toIni(slot.pdfFolder()));
    ini.setValue(section, "Printer", toIni(slot.printer()));
    ini.setValue(section, "Actief", formatIniFlag(slot.active()));
    ini.setValue(section, "RAW", formatIniFlag(slot.outputMode() == OutputMode::Raw));
    ini.setValue(section, "RTF", formatIniFlag(slot.outputMode() == OutputMode::Rtf));
    ini.setValue(section, "PDF", formatIniFlag(slot.outputMode() == OutputMode::Pdf));
    ini.setValue(section, "Papier", toIni(slot.paper()));
    ini.setValue(section, "Invoer", toIni(slot.bin()));
    ini.setValue(section, "Afdrukstand", toIni(slot.orientation()));
    ini.setValue(section, "Tekengrootte", formatIniNumber(slot.fontSize(), decimalSeparator()));
    ini.setValue(section, "Font", toIni(slot.fontName()));
    // A file that never had these keys gets them only when they leave their defaults.
    auto setUnlessDefault = [&](const char* key, const std::string& value, const std::string& def) {
        if (value != def || ini.value(section, key))
            ini.setValue(section, key, value);
    };
    setUnlessDefault(
        "Codetabel", std::to_string(slot.codePage()), std::to_string(SpoolerSlot::DefaultCodePage));
    setUnlessDefault("Emulatie", toIni(slot.emulation()), toIni(SpoolerSlot::defaultEmulation()));
    setUnlessDefault("RegelsPerPagina", std::to_string(slot.linesPerPage()), "0");
}

bool Settings::IsDebug()
{
    IniLockRaised lock(*this);
    return readFlag(readIniFile(m_iniPath), General, "Debug", false);
}

std::string Settings::readValue(
    const std::string& section, const std::string& key, const std::string& def) const
{
    return readIniFile(m_iniPath).value(section, key).value_or(def);
}

void Settings::writeValue(const std::string& section, const std::string& key, const std::string& value)
{
    IniFile ini = readIniFileForUpdate(m_iniPath);
    ini.setValue(section, key, value);
    writeIniFile(m_iniPath, ini);
}
