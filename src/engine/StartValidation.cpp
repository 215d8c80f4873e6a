#include "engine/StartValidation.h"

#include "core/Settings.h"
#include "core/SpoolerSlot.h"
#include "platform/SpoolDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>

namespace quillmar::engine {

namespace {

// Only the letters a to z are upper-cased, as the check always did.
QString upperAscii(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

// The root of the system drive: never a spool folder (it is the default of a slot nobody
// configured) and never a PDF folder.
bool isSystemRoot(const QString& path)
{
    if (upperAscii(path) == QLatin1String("C:\\"))
        return true;
#ifndef Q_OS_WIN
    if (!path.isEmpty() && QDir::cleanPath(path) == QLatin1String("/"))
        return true;
#endif
    return false;
}

// Empty when the folder can be used; otherwise why not. what: "map" or "map voor PDF-bestanden".
QString folderProblem(const QString& path, const QString& what)
{
    if (path.isEmpty())
        return QStringLiteral("geen %1 opgegeven").arg(what);
    if (isSystemRoot(path))
        return QStringLiteral("de hoofdmap van het systeem kan geen %1 zijn").arg(what);
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("de %1 bestaat niet").arg(what);
    if (!info.isDir())
        return QStringLiteral("de %1 is een bestand").arg(what);
    return {};
}

} // namespace

StartProblem startProblem(const core::SpoolerSlot& slot)
{
    if (slot.printer().isEmpty())
        return { StartField::Printer, QStringLiteral("geen printer gekozen") };
    if (QString words = folderProblem(slot.folder(), QStringLiteral("map")); !words.isEmpty())
        return { StartField::Folder, words };
    if (slot.outputMode() == core::OutputMode::Pdf) {
        if (QString words = folderProblem(slot.pdfFolder(), QStringLiteral("map voor PDF-bestanden"));
            !words.isEmpty())
            return { StartField::PdfFolder, words };
    }
    return {};
}

bool slotIsValidForStart(const core::SpoolerSlot& slot)
{
    return !startProblem(slot);
}

int SlotSharingAFolder(const core::Settings& settings, QString* message)
{
    QHash<QPair<quint64, quint64>, int> folders;
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        if (!settings.SlotActive(n))
            continue;
        const std::optional<platform::SpoolDirectory> dir
            = platform::SpoolDirectory::open(settings.SlotFolder(n));
        if (!dir)
            continue;
        const QPair<quint64, quint64> id(dir->identity().device, dir->identity().inode);
        if (const int first = folders.value(id)) {
            *message = QStringLiteral("Spooler %1 en spooler %2 gebruiken dezelfde map %3; geef elke "
                                      "actieve spooler een eigen map")
                           .arg(first)
                           .arg(n)
                           .arg(settings.SlotFolder(n));
            return n;
        }
        folders.insert(id, n);
    }
    return 0;
}

} // namespace quillmar::engine
