#include "core/SettingsLink.h"

#include "core/UserAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

QString ResolveSettingsLink(const QString& path, QString* problem)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link
        {
        };
        if (::lstat(QFile::encodeName(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        const QString target = QFileInfo(current).symLinkTarget();
        if (target.isEmpty())
            break;
        struct stat folder
        {
        };
        const QString targetFolder = QFileInfo(target).absolutePath();
        const bool trusted = link.st_uid == 0 || link.st_uid == ::geteuid()
            || (::stat(QFile::encodeName(targetFolder).constData(), &folder) == 0
                && UserMay(link.st_uid, folder, S_IWOTH | S_IXOTH));
        if (!trusted) {
            *problem
                = QStringLiteral("Het instellingenbestand %1 is een koppeling naar %2, in een map waarin de "
                                 "eigenaar van de koppeling niet mag schrijven; de printmanager start niet")
                      .arg(QDir::toNativeSeparators(current), QDir::toNativeSeparators(target));
            return QFileInfo(path).absoluteFilePath();
        }
        current = QDir::cleanPath(target);
    }
    *problem = QStringLiteral(
        "Het instellingenbestand %1 is een kringloop van koppelingen; de printmanager start niet")
                   .arg(QDir::toNativeSeparators(path));
    return QFileInfo(path).absoluteFilePath();
}
