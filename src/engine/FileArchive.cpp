#include "engine/FileArchive.h"

#include "core/Settings.h"
#include "core/WholeFileWriter.h"
#include "platform/SideFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillmar::engine {

namespace FileArchive {

namespace {

const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Moves path into subfolder of its own folder, under name (or a free name like it).
QString moveAs(const QString& path, const QString& subfolder, const QString& name, QString* error)
{
    const QFileInfo file(path);
    const std::optional<platform::SideFolder> folder
        = platform::SideFolder::open(file.absolutePath(), subfolder, true, error);
    if (!folder)
        return {};
    return folder->moveIn(QFile::encodeName(file.fileName()), QFile::encodeName(name), error);
}

} // namespace

int keepDays(const core::Settings& settings)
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
    QString error;
    const std::optional<platform::SideFolder> folder
        = platform::SideFolder::open(spoolFolder, ArchiveFolderName, false, &error);
    if (!folder)
        return;
    const QDateTime limit = now.addDays(-days);
    for (const QByteArray& name : folder->files()) {
        const QDateTime stamp
            = QDateTime::fromString(QFile::decodeName(name).left(StampFormat.size()), StampFormat);
        if (stamp.isValid() && stamp < limit)
            folder->remove(name);
    }
}

QString putBack(const QString& keptCopy, const QString& spoolFolder, const QString& fileName, QString* error)
{
    // A kept copy lies in one of the folders above; it is read through that folder's handle.
    const QFileInfo kept(keptCopy);
    const QFileInfo keptIn(kept.absolutePath());
    if (!isOwnFolder(keptIn.fileName())) {
        *error = QStringLiteral("%1 is geen bewaarde kopie").arg(QDir::toNativeSeparators(keptCopy));
        return {};
    }
    const std::optional<platform::SideFolder> folder
        = platform::SideFolder::open(keptIn.absolutePath(), keptIn.fileName(), false, error);
    const int fd = folder ? folder->openFile(QFile::encodeName(kept.fileName()), error) : -1;
    if (fd < 0) {
        if (folder && !QFileInfo::exists(keptCopy) && !kept.isSymLink())
            *error = QStringLiteral("de bewaarde kopie %1 bestaat niet meer")
                         .arg(QDir::toNativeSeparators(keptCopy));
        return {};
    }
    QFile source;
    source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // Written under a new name and then given the first free one: the spool file appears
    // whole, and nothing in the spool folder is replaced.
    core::WholeFileWriter target(QDir(spoolFolder).filePath(fileName));
    if (target.open()) {
        char buffer[64 * 1024];
        qint64 got = 0;
        while ((got = source.read(buffer, sizeof buffer)) > 0)
            target.write(buffer, got);
        if (got < 0) {
            *error = QStringLiteral("%1 kan niet worden gelezen").arg(QDir::toNativeSeparators(keptCopy));
            return {};
        }
    }
    if (!target.commitAsNew()) {
        *error = QStringLiteral("kopie naar %1 mislukt: %2")
                     .arg(QDir::toNativeSeparators(target.fileName()), target.errorString());
        return {};
    }
    return target.fileName();
}

} // namespace FileArchive

} // namespace quillmar::engine
