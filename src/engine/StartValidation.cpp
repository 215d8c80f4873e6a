#include "engine/StartValidation.h"

#include "core/SpoolerSlot.h"

#include <QDir>
#include <QFileInfo>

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

bool isUsableFolder(const QString& path)
{
    return !isSystemRoot(path) && !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

bool slotIsValidForStart(const SpoolerSlot& slot)
{
    if (slot.printer().isEmpty())
        return false;
    if (!isUsableFolder(slot.folder()))
        return false;
    if (slot.outputMode() == OutputMode::Pdf && !isUsableFolder(slot.pdfFolder()))
        return false;
    return true;
}
