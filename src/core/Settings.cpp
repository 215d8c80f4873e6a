/*
 * Holds the program's settings in memory: five SpoolerSlot children made in the constructor, plus
 * the general values. The file path is fixed at construction, after a settings link is resolved.
 * An edit of a slot or a general flag saves at once through saveEdit, which turns a
 * SettingsWriteError into the saveFailed signal. The file also decides where the settings file
 * belongs by default, preferring the program's own folder unless that folder is an installed
 * location.
 */
#include "core/Settings.h"

#include "core/IniFileStorage.h"
#include "core/SettingsLink.h"
#include "platform/FolderAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace quillmar::core {

Settings::Settings(const QString& iniPath, QObject* parent)
    : Settings(iniPath, QString(), parent)
{ }

Settings::Settings(const QString& iniPath, const QString& stateFolder, QObject* parent)
    : QObject(parent)
    , m_iniPath(ResolveSettingsLink(iniPath, &m_linkProblem))
    , m_stateFolder(stateFolder.isEmpty() ? QFileInfo(m_iniPath).absolutePath()
                                          : QFileInfo(stateFolder).absoluteFilePath())
    , m_debug(m_iniPath)
{
    for (int n = 1; n <= SlotCount; ++n) {
        auto* s = new SpoolerSlot(n, this);
        m_slots[n - 1] = s;
        // Any change of a slot saves at once and stops a running manager first.
        connect(s, &SpoolerSlot::changed, this, &Settings::saveAfterEdit);
    }
}

Settings::~Settings() = default;

QString Settings::fileProblem() const
{
    // A link problem takes precedence; only without one is the file itself examined, anew on every
    // call.
    return m_linkProblem.isEmpty() ? settingsFileProblem(m_iniPath) : m_linkProblem;
}

QString Settings::defaultIniPath()
{
    QString path = defaultIniPathIn(QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    // The folder is made here so that the first save finds it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString Settings::defaultIniPathIn(const QString& programFolder, const QString& configFolder)
{
    QString beside = QDir(programFolder).filePath(QStringLiteral("Quillmar.ini"));
    // A build in /home/u/build with no Quillmar.ini but writable gets the file beside it; /usr/bin
    // always gets the configuration folder, even when a file exists beside the program.
    if (!isInstalledFolder(programFolder)
        && (QFileInfo::exists(beside) || platform::MayCreateFilesIn(programFolder)))
        return beside;
    return QDir(configFolder).filePath(QStringLiteral("quillmar/Quillmar.ini"));
}

bool Settings::isInstalledFolder(const QString& folder)
{
    // Root may write anywhere, so whether the folder is writable tells nothing: the place
    // does. A link to the program (/usr/local/bin/quillmar -> /opt/...) counts where it leads.
    const QString real = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist; the absolute path is used
    // then.
    const QStringList parts = QDir::cleanPath(real.isEmpty() ? QFileInfo(folder).absoluteFilePath() : real)
                                  .split(u'/', Qt::SkipEmptyParts);
    // A "usr" component counts anywhere: "/srv/chroot/usr/bin" is installed.
    if (parts.contains(QLatin1String("usr")))
        return true;
    static const QStringList systemRoots { QStringLiteral("bin"), QStringLiteral("sbin"),
        QStringLiteral("lib"), QStringLiteral("lib64"), QStringLiteral("libexec"), QStringLiteral("opt"),
        QStringLiteral("snap") };
    // Only the first component counts here: "/opt/q" is installed, "/home/opt" is not.
    if (!parts.isEmpty() && systemRoots.contains(parts.first()))
        return true;
    // Windows (and Wine): C:/Program Files/..., C:/Program Files (x86)/...
    return std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.startsWith(QLatin1String("Program Files"), Qt::CaseInsensitive);
    });
}

SpoolerSlot* Settings::slot(int n) const
{
    // Slots are numbered from 1, so slot 1 is m_slots[0].
    return n >= 1 && n <= SlotCount ? m_slots[n - 1] : nullptr;
}

bool Settings::SlotActive(int n) const
{
    const SpoolerSlot* s = slot(n);
    return s && s->active();
}

QString Settings::SlotFolder(int n) const
{
    const SpoolerSlot* s = slot(n);
    return s ? s->folder() : QString();
}

QString Settings::SlotPrinter(int n) const
{
    const SpoolerSlot* s = slot(n);
    return s ? s->printer() : QString();
}

QString Settings::GetScoop() const
{
    // An empty stored mask reads as "SP*.*"; FScoop returns the stored text unchanged.
    return m_scoop.isEmpty() ? QStringLiteral("SP*.*") : m_scoop;
}

void Settings::SetScoop(const QString& mask)
{
    m_scoop = mask;
}

void Settings::SetPolling(bool on)
{
    // Polling and report use stop the manager before saving; the automatic start does not.
    setGeneralFlag(m_polling, on, true);
}
// Starting with the desktop changes nothing of what is printed: a running manager goes on.
void Settings::SetAutoStart(bool on)
{
    setGeneralFlag(m_autoStart, on, false);
}
void Settings::SetUseReport(bool on)
{
    setGeneralFlag(m_useReport, on, true);
}

// A general flag is edited like a check box: a change saves at once.
void Settings::setGeneralFlag(bool& flag, bool on, bool stopsManager)
{
    // Setting the current value emits nothing and saves nothing.
    if (flag == on)
        return;
    flag = on;
    Q_EMIT generalChanged();
    saveEdit(stopsManager);
}

void Settings::SetInterval(int ms)
{
    // Interval and lock change without a signal or a save.
    m_interval = ms;
}
void Settings::SetIniLock(int lock)
{
    m_iniLock = lock;
}

void Settings::setPrinterList(const QStringList& installedPrinters)
{
    QStringList names = installedPrinters;
    // The sort is case-sensitive, and the empty entry goes in front: {"a","B"} gives {"", "B",
    // "a"}.
    names.sort();
    names.prepend(QString());
    m_printerList = names;
}

void Settings::setPrinterReader(std::function<QStringList()> reader)
{
    m_printerReader = std::move(reader);
}
void Settings::setStopHook(std::function<void()> stop)
{
    m_stopHook = std::move(stop);
}

void Settings::saveEdit(bool stopsManager)
{
    try {
        save(stopsManager);
    } catch (const SettingsWriteError& e) {
        // Edits arrive through signals, so a failed save is reported as a signal rather than
        // thrown; the error text is taken as local 8-bit.
        Q_EMIT saveFailed(QString::fromLocal8Bit(e.what()));
    }
}

// LoadSettings, SaveSettings and IsDebug: see SettingsFile.cpp.

} // namespace quillmar::core
