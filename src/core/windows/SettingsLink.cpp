#include "core/SettingsLinkStep.h"
#include "platform/windows/FileHandles.h"

#include <QDir>
#include <QFileInfo>

namespace quillmar::core {

// On Windows the owner of the link decides, as access-control lists say nothing simple about
// what another user may write: a link of this program's user, of the Administrators group or
// of the system is followed; a link that anyone else made is refused.

namespace {

bool trustedLink(const QString& path)
{
    const HANDLE link = platform::FileHandles::openEntry(path, READ_CONTROL, platform::FileHandles::ShareAll);
    if (link == INVALID_HANDLE_VALUE)
        return false;
    const QString owner = platform::FileHandles::ownerOf(link);
    CloseHandle(link);
    return owner == QLatin1String("S-1-5-32-544") || owner == QLatin1String("S-1-5-18")
        || (!owner.isEmpty() && platform::FileHandles::ownSids().contains(owner));
}

} // namespace

SettingsLinkStep StepSettingsLink(const QString& path)
{
    const QFileInfo link(path);
    if (!link.isSymbolicLink() && !link.isJunction())
        return {};
    SettingsLinkStep step { true, link.symLinkTarget(), {} };
    if (!step.target.isEmpty() && !trustedLink(path)) {
        step.refusal = QStringLiteral("Het instellingenbestand %1 is een koppeling naar %2 die niet van deze "
                                      "gebruiker of van een beheerder is; de printmanager start niet")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(step.target));
    }
    return step;
}

} // namespace quillmar::core
