/*
 * Looks one step into a settings path that is a symbolic link and answers its target, with a
 * reason in words when the link is not to be followed. A link owned by root or by this process's
 * effective user is followed, and so is one whose owner may both write and search the target's
 * folder.
 */
#include "core/SettingsLinkStep.h"
#include "core/UserAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace quillmar::core {

SettingsLinkStep StepSettingsLink(const QString& path)
{
    struct stat link
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return {};
    SettingsLinkStep step { true, QFileInfo(path).symLinkTarget(), {} };
    // An empty target gets no refusal and no folder check.
    if (step.target.isEmpty())
        return step;
    struct stat folder
    {
    };
    const QString targetFolder = QFileInfo(step.target).absolutePath();
    // When the target's folder cannot be stat'ed, the link counts as untrusted.
    const bool trusted = link.st_uid == 0 || link.st_uid == ::geteuid()
        || (::stat(QFile::encodeName(targetFolder).constData(), &folder) == 0
            && UserMay(link.st_uid, folder, S_IWOTH | S_IXOTH));
    if (!trusted) {
        step.refusal
            = QStringLiteral("Het instellingenbestand %1 is een koppeling naar %2, in een map waarin de "
                             "eigenaar van de koppeling niet mag schrijven; de printmanager start niet")
                  .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(step.target));
    }
    return step;
}

} // namespace quillmar::core
