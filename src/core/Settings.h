#pragma once

#include "core/DebugSwitch.h"
#include "core/SettingsWriteError.h"
#include "core/SpoolerSlot.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmar::core {

class IniFile;

// Every setting of the program, kept in Quillmar.ini: the five spooler slots and the
// general settings. Loaded once at start; every edit of a stored value saves the whole
// file at once. A save stops a running manager first (through the stop hook), except for
// the automatic start, which changes nothing of what is printed.
class Settings : public QObject
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 5;

    // iniPath: the settings file; by default defaultIniPath(). stateFolder: where the
    // manager keeps its journal and history; empty for the settings file's folder.
    explicit Settings(const QString& iniPath, QObject* parent = nullptr);
    Settings(const QString& iniPath, const QString& stateFolder, QObject* parent = nullptr);
    ~Settings() override;

    // Quillmar.ini beside the program when it runs from a folder of its own (a build, an
    // unpacked copy) that holds one or that the user may write. An installed program (see
    // isInstalledFolder) never keeps anything beside itself: its settings are in the
    // quillmar folder of the user's configuration folder (~/.config/quillmar), which is
    // made when missing.
    static QString defaultIniPath();
    static QString defaultIniPathIn(const QString& programFolder, const QString& configFolder);
    // Whether folder is one that a package manager or an administrator's installation
    // owns: anything under a "usr" folder (/usr/bin, /usr/local/bin, the same inside a
    // chroot), /bin, /sbin, /lib*, /opt, /snap.
    static bool isInstalledFolder(const QString& folder);
    // The settings file; a link given as the settings file is followed once, here (see
    // ResolveSettingsLink), so this is the file it leads to.
    QString iniPath() const { return m_iniPath; }
    QString stateFolder() const { return m_stateFolder; }
    // Why the program must not start on this settings file, for the user (a link that may not
    // be followed, a FIFO, a folder or a device at its name); empty when nothing is wrong.
    QString fileProblem() const;

    // Slot n (1 to 5), or nullptr outside that range.
    SpoolerSlot* slot(int n) const;

    // Accessors by slot number; none, false, empty and empty outside 1 to 5.
    SpoolerSlot* SlotStatusList(int n) const { return slot(n); }
    bool SlotActive(int n) const;
    QString SlotFolder(int n) const;
    QString SlotPrinter(int n) const;

    // General settings.
    QString GetScoop() const;
    void SetScoop(const QString& mask);
    bool GetPolling() const { return m_polling; }
    void SetPolling(bool on);
    bool GetAutoStart() const { return m_autoStart; }
    void SetAutoStart(bool on);
    bool GetUseReport() const { return m_useReport; }
    void SetUseReport(bool on);
    int FInterval() const { return m_interval; }
    void SetInterval(int ms);
    int FIniLock() const { return m_iniLock; }
    void SetIniLock(int lock);
    QString FScoop() const { return m_scoop; }

    // The printer list that every slot's printer choice offers: an empty entry, then the
    // installed printers' names in sorted order.
    QStringList printerList() const { return m_printerList; }
    void setPrinterList(const QStringList& installedPrinters);

    // Called by LoadSettings first, to fill the printer list (printer discovery). It answers
    // the installed printers' names; when none can be read, an empty list.
    void setPrinterReader(std::function<QStringList()> reader);
    // Called by every save before it writes: stops a running manager.
    void setStopHook(std::function<void()> stop);

    // Reads the whole file into the slots and general settings with FIniLock raised, so
    // that the changes it makes save nothing, and emits loaded() before lowering it.
    void LoadSettings();
    // Writes every value into the file as it is now, in one replacement of the file, except
    // the keys that another program changed in the file since it was read here while their
    // value here stayed; does nothing while FIniLock is above 0. Throws SettingsWriteError;
    // the file then stays as it was.
    void SaveSettings();
    // The "Debug" flag as the file says it now: read again whenever the file changed.
    bool IsDebug();

    // One value of the settings file, read or written on its own (the file is opened anew
    // each time). Used for values that have no control, such as the escape-code table.
    // writeValue changes that one key in the file as it is now, and throws
    // SettingsWriteError.
    std::string readValue(const std::string& section, const std::string& key, const std::string& def) const;
    void writeValue(const std::string& section, const std::string& key, const std::string& value);
    // The same for a value of single bytes (the escape-code table): a windows-1252 file holds
    // them as they are, a UTF-8 file as the characters they are in windows-1252. So the bytes
    // stay the same when a save turns the file into UTF-8, and a table typed into a UTF-8
    // file gives the bytes of what was typed.
    std::string readBytes(const std::string& section, const std::string& key, const std::string& def) const;
    void writeBytes(const std::string& section, const std::string& key, const std::string& bytes);

Q_SIGNALS:
    void generalChanged(); // polling, automatic start or report use changed
    void loaded(); // LoadSettings has finished; lay the tabs out
    // A save triggered by an edit failed; the text is for the user.
    void saveFailed(const QString& message);
    // The settings file was written (replaced by a new file).
    void written();

private:
    void saveAfterEdit() { saveEdit(true); }
    void saveEdit(bool stopsManager);
    void setGeneralFlag(bool& flag, bool on, bool stopsManager);
    // SaveSettings, with or without stopping a running manager first.
    void save(bool stopManager);
    void LoadSpoolerSettings(SpoolerSlot& slot, const IniFile& ini);
    void SaveSpoolerSettings(const SpoolerSlot& slot, IniFile& ini) const;
    QString matchPrinter(const QString& stored);
    struct StoredValue;
    std::vector<StoredValue> storedValues() const;
    void rememberStored(const IniFile& ini);

    QString m_linkProblem;
    QString m_iniPath;
    QString m_stateFolder;
    std::array<SpoolerSlot*, SlotCount> m_slots {};
    QString m_scoop;
    bool m_polling = false;
    bool m_autoStart = false;
    bool m_useReport = false;
    int m_interval = 5000;
    int m_iniLock = 0;
    QStringList m_printerList { QString() };
    std::function<QStringList()> m_printerReader;
    std::function<void()> m_stopHook;

    DebugSwitch m_debug;
    bool m_keptPrinters = false; // the last load kept stored printers the server did not list
    // Each key ("section/key") as this program last read or wrote it: its value here and its
    // text in the file then. A save leaves a key alone whose value did not change here while
    // its text in the file did, so that what another program changed meanwhile stays.
    QHash<QString, std::pair<QString, std::optional<std::string>>> m_stored;
};

} // namespace quillmar::core
