/*
 * Derives the message-box title and the single-instance key from the running executable's file
 * name. Each value has a "For" variant that takes a file name; the parameterless one passes in the
 * real name.
 */
#include "ui/AppIdentity.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillmar::ui {

namespace {

QString executableFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

namespace AppIdentity {

QString titleFor(const QString& executableFileName)
{
    // A name without a full stop is taken whole, and an empty name gives an empty title.
    const QString name = executableFileName.section(QLatin1Char('.'), 0, 0);
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString title()
{
    return titleFor(executableFileName());
}

QString instanceKeyFor(const QString& executableFileName)
{
    return executableFileName.toUpper();
}

QString instanceKey()
{
    return instanceKeyFor(executableFileName());
}

} // namespace AppIdentity

} // namespace quillmar::ui
