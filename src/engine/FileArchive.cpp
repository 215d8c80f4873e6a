#include "engine/FileArchive.h"

#include "core/Settings.h"
#include "platform/FailureWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace FileArchive {

namespace {

const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");

bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString words(const QString& what, int error)
{
    return what + QStringLiteral(": ") + QString::fromStdString(FailureWords::fileError(error));
}

} // namespace

int keepDays(const Settings& settings)
{
    bool ok = false;
    const int days
        = QString::fromStdString(settings.readValue("Algemeen", "ArchiefDagen", "0")).trimmed().toInt(&ok);
    return ok && days > 0 ? days : 0;
}

bool isOwnFolder(const QString& name)
{
    return name == ArchiveFolderName || name == SkippedFolderName;
}

QString freePath(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 2; taken(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension));
    return path;
}

namespace {

// Moves path into subfolder of its own folder, under name (or a free name like it).
QString moveAs(const QString& path, const QString& subfolder, const QString& name, QString* error)
{
    const QFileInfo file(path);
    const QString folder = file.dir().filePath(subfolder);
    errno = 0;
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        *error = words(QStringLiteral("map %1 kan niet worden gemaakt").arg(QDir::toNativeSeparators(folder)),
            errno ? errno : ENOTDIR);
        return {};
    }
    const QString target = freePath(folder, name);
    // rename() never follows a link at the target, and Qt's rename does not replace one.
    errno = 0;
    if (!QFile::rename(path, target)) {
        *error = words(QStringLiteral("%1 kan niet worden verplaatst").arg(QDir::toNativeSeparators(path)),
            errno ? errno : EACCES);
        return {};
    }
    return target;
}

} // namespace

QString moveInto(const QString& path, const QString& subfolder, QString* error)
{
    return moveAs(path, subfolder, QFileInfo(path).fileName(), error);
}

QString archive(const QString& path, const QDateTime& now, QString* error)
{
    // The time in front keeps copies of one name apart and tells their age.
    return moveAs(path, ArchiveFolderName,
        now.toString(StampFormat) + QLatin1Char(' ') + QFileInfo(path).fileName(), error);
}

void purge(const QString& spoolFolder, int days, const QDateTime& now)
{
    const QDir dir(QDir(spoolFolder).filePath(ArchiveFolderName));
    const QDateTime limit = now.addDays(-days);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QDateTime stamp = QDateTime::fromString(info.fileName().left(StampFormat.size()), StampFormat);
        if (stamp.isValid() && stamp < limit)
            QFile::remove(info.filePath());
    }
}

QString putBack(const QString& keptCopy, const QString& spoolFolder, const QString& fileName, QString* error)
{
    if (!QFileInfo(keptCopy).isFile()) {
        *error = QStringLiteral("de bewaarde kopie %1 bestaat niet meer")
                     .arg(QDir::toNativeSeparators(keptCopy));
        return {};
    }
    const QString target = freePath(spoolFolder, fileName);
    // QFile::copy writes a temporary file in the folder and renames it: the spool file
    // appears whole, and a link put in its place meanwhile is replaced, not followed.
    errno = 0;
    if (!QFile::copy(keptCopy, target)) {
        *error = words(QStringLiteral("kopie naar %1 mislukt").arg(QDir::toNativeSeparators(target)),
            errno ? errno : EACCES);
        return {};
    }
    return target;
}

} // namespace FileArchive
