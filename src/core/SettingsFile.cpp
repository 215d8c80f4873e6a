#include "core/CodePage1252.h"
#include "core/IniFileStorage.h"
#include "core/IniValues.h"
#include "core/OutputNotes.h"
#include "core/Settings.h"
#include "platform/SpoolDirectory.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

namespace quillmar::core {

// Loading and saving the settings file. Loading reads the file once and sets every value
// with the settings lock raised; saving reads the file, sets every key in a fixed order and
// writes it back in one replacement.

namespace {

const std::string General = "Algemeen";

// The text of a settings file: single-byte windows-1252 as Windows writes it, read and
// written so that every byte stays as it was; or UTF-8 for a file that is valid UTF-8 with
// characters beyond ASCII (or begins with its byte order mark), as editors here write it. A
// value that windows-1252 cannot hold turns the file into UTF-8 whole, losing nothing.
bool IsUtf8Text(const std::string& bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return true;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

QString fromIni(const IniFile& ini, const std::string& text)
{
    if (IsUtf8Text(ini.bytes()))
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return FromWindows1252(text);
}

std::string toIni(IniFile& ini, const QString& text)
{
    const std::string bytes = ini.bytes();
    if (!IsUtf8Text(bytes)) {
        if (const auto single = ToWindows1252(text))
            return *single;
        ini = IniFile(FromWindows1252(bytes).toUtf8().toStdString());
    }
    return text.toUtf8().toStdString();
}

// A value of single bytes as the file spells them (see Settings::readBytes). A character
// that windows-1252 lacks (typed into a UTF-8 file) leaves the value's bytes as they are.
std::string bytesFromIni(const IniFile& ini, const std::string& value)
{
    if (!IsUtf8Text(ini.bytes()))
        return value;
    return ToWindows1252(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())))
        .value_or(value);
}

std::string bytesToIni(const IniFile& ini, const std::string& bytes)
{
    if (!IsUtf8Text(ini.bytes()))
        return bytes;
    return FromWindows1252(bytes).toUtf8().toStdString();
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
    return value ? fromIni(ini, *value) : def;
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
    m_keptPrinters = false;
    IniLockRaised lock(*this);
    try {
        for (SpoolerSlot* s : m_slots)
            LoadSpoolerSettings(*s, ini);
        SetScoop(readText(ini, General, "Scoop", QStringLiteral("SP*.*")));
        SetPolling(readFlag(ini, General, "Continu", false));
        SetInterval(readInteger(ini, General, "Interval", 5000));
        SetAutoStart(readFlag(ini, General, "AutoStart", false));
        SetUseReport(readFlag(ini, General, "UseReport", false));
        if (m_keptPrinters) {
            NoteOutput(
                QStringLiteral("geen printers gevonden: de printserver is niet bereikbaar; de printers "
                               "van de spoolers blijven zoals ze waren en wat te printen is wacht tot "
                               "de printserver antwoordt"));
        }
        rememberStored(ini);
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
    slot.setPreview(readFlag(ini, section, "Voorbeeld", false));
    slot.setChoosePrinter(readFlag(ini, section, "PrinterKiezen", false));
}

// The printer list's entry of that name in any case, else the first entry (the empty one):
// a printer that is no longer installed leaves the slot without a printer. With no printers
// at all the print server did not answer (or has none yet): what it would say about the name
// is unknown, so the name stays; a failed look-up never takes a slot's printer away.
QString Settings::matchPrinter(const QString& stored)
{
    for (const QString& entry : m_printerList) {
        if (entry.compare(stored, Qt::CaseInsensitive) == 0)
            return entry;
    }
    if (m_printerList.size() <= 1 && !stored.isEmpty()) {
        m_keptPrinters = true;
        return stored;
    }
    return m_printerList.value(0);
}

// One key that a save writes: its value as text, whether that text is converted to the file's
// encoding (numbers and flags are ASCII), and for keys that a file gets only once they leave
// their default, that default.
struct Settings::StoredValue
{
    StoredValue(std::string inSection, const char* name, QString value, bool convert = true,
        std::optional<QString> def = std::nullopt)
        : section(std::move(inSection))
        , key(name)
        , text(std::move(value))
        , encoded(convert)
        , unlessDefault(std::move(def))
    { }

    std::string section;
    const char* key;
    QString text;
    bool encoded;
    std::optional<QString> unlessDefault;
};

std::vector<Settings::StoredValue> Settings::storedValues() const
{
    const auto ascii = [](const std::string& text) { return QString::fromLatin1(text); };
    std::vector<StoredValue> values;
    for (const SpoolerSlot* slot : m_slots) {
        const std::string section = sectionOf(*slot);
        const OutputMode mode = slot->outputMode();
        values.insert(values.end(),
            {
                { section, "Directory", slot->folder() },
                { section, "DirectoryPDF", slot->pdfFolder() },
                { section, "Printer", slot->printer() },
                { section, "Actief", ascii(formatIniFlag(slot->active())), false },
                { section, "RAW", ascii(formatIniFlag(mode == OutputMode::Raw)), false },
                { section, "RTF", ascii(formatIniFlag(mode == OutputMode::Rtf)), false },
                { section, "PDF", ascii(formatIniFlag(mode == OutputMode::Pdf)), false },
                { section, "Papier", slot->paper() },
                { section, "Invoer", slot->bin() },
                { section, "Afdrukstand", slot->orientation() },
                { section, "Tekengrootte", ascii(formatIniNumber(slot->fontSize(), decimalSeparator())),
                    false },
                { section, "Font", slot->fontName() },
                { section, "Codetabel", QString::number(slot->codePage()), false,
                    QString::number(SpoolerSlot::DefaultCodePage) },
                { section, "Emulatie", slot->emulation(), true, SpoolerSlot::defaultEmulation() },
                { section, "RegelsPerPagina", QString::number(slot->linesPerPage()), false,
                    QStringLiteral("0") },
                { section, "Voorbeeld", ascii(formatIniFlag(slot->preview())), false,
                    ascii(formatIniFlag(false)) },
                { section, "PrinterKiezen", ascii(formatIniFlag(slot->choosePrinter())), false,
                    ascii(formatIniFlag(false)) },
            });
    }
    values.insert(values.end(),
        {
            { General, "Scoop", GetScoop() },
            { General, "Continu", ascii(formatIniFlag(GetPolling())), false },
            { General, "AutoStart", ascii(formatIniFlag(GetAutoStart())), false },
            { General, "Interval", QString::number(m_interval), false },
            { General, "UseReport", ascii(formatIniFlag(GetUseReport())), false },
        });
    return values;
}

namespace {

QString storedKey(const std::string& section, const char* key)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QLatin1String(key);
}

} // namespace

void Settings::rememberStored(const IniFile& ini)
{
    m_stored.clear();
    for (const StoredValue& value : storedValues())
        m_stored.insert(
            storedKey(value.section, value.key), { value.text, ini.value(value.section, value.key) });
}

void Settings::SaveSettings()
{
    save(true);
}

void Settings::save(bool stopManager)
{
    if (m_iniLock > 0)
        return;
    if (stopManager && m_stopHook)
        m_stopHook();
    const std::vector<StoredValue> values = storedValues();
    IniFile saved;
    updateIniFile(m_iniPath, [&](IniFile& ini) {
        for (const StoredValue& value : values) {
            const std::optional<std::string> now = ini.value(value.section, value.key);
            // A key whose value did not change here, but changed in the file since it was
            // read (another program's edit), stays as the file has it.
            const auto known = m_stored.constFind(storedKey(value.section, value.key));
            if (known != m_stored.cend() && known->first == value.text && known->second != now)
                continue;
            // Some keys a file gets only once they leave their default.
            if (!now && value.unlessDefault && *value.unlessDefault == value.text)
                continue;
            ini.setValue(
                value.section, value.key, value.encoded ? toIni(ini, value.text) : value.text.toStdString());
        }
        saved = ini;
    });
    rememberStored(saved);
    Q_EMIT written();
}

// Asked at every step of an output path, so the file is read again only when it changed: a
// look at its identity, size and times costs far less than a read. The times of a file change
// in ticks of the file system's clock, so a file written shortly before a read could change
// again within the same tick unseen: it is read again until a read comes well after its time.
bool Settings::IsDebug()
{
    return m_debug.on();
}

std::string Settings::readValue(
    const std::string& section, const std::string& key, const std::string& def) const
{
    return readIniFile(m_iniPath).value(section, key).value_or(def);
}

void Settings::writeValue(const std::string& section, const std::string& key, const std::string& value)
{
    updateIniFile(m_iniPath, [&](IniFile& ini) { ini.setValue(section, key, value); });
    Q_EMIT written();
}

std::string Settings::readBytes(
    const std::string& section, const std::string& key, const std::string& def) const
{
    const IniFile ini = readIniFile(m_iniPath);
    const std::optional<std::string> value = ini.value(section, key);
    return value ? bytesFromIni(ini, *value) : def;
}

void Settings::writeBytes(const std::string& section, const std::string& key, const std::string& bytes)
{
    updateIniFile(m_iniPath, [&](IniFile& ini) { ini.setValue(section, key, bytesToIni(ini, bytes)); });
    Q_EMIT written();
}

} // namespace quillmar::core
