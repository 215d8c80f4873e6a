#include "core/SettingsLink.h"

#include "platform/windows/FileHandles.h"

#include <QDir>
#include <QFileInfo>

// On Windows the owner of the link decides, as access-control lists say nothing simple about
// what another user may write: a link of this program's user, of the Administrators group or
// of the system is followed; a link that anyone else made is refused.

namespace {

bool trustedLink(const QString& path)
{
    const HANDLE link = FileHandles::openEntry(path, READ_CONTROL, FileHandles::ShareAll);
    if (link == INVALID_HANDLE_VALUE)
        return false;
    const QString owner = FileHandles::ownerOf(link);
    CloseHandle(link);
    return owner == QLatin1String("S-1-5-32-544") || owner == QLatin1String("S-1-5-18")
        || (!owner.isEmpty() && FileHandles::ownSids().contains(owner));
}

} // namespace

QString ResolveSettingsLink(const QString& path, QString* problem)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo link(current);
        if (!link.isSymbolicLink() && !link.isJunction())
            return current;
        const QString target = link.symLinkTarget();
        if (target.isEmpty())
            break;
        if (!trustedLink(current)) {
            *problem = QStringLiteral("Het instellingenbestand %1 is een koppeling naar %2 die niet van deze "
                                      "gebruiker of van een beheerder is; de printmanager start niet")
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
