/*
 * Follows a settings file's chain of links, one StepSettingsLink call per hop, to the path at its
 * end; a refused link, or more than 40 hops, answers the given path made absolute and sets
 * problem.
 */
#include "core/SettingsLink.h"

#include "core/SettingsLinkStep.h"

#include <QDir>
#include <QFileInfo>

namespace quillmar::core {

QString ResolveSettingsLink(const QString& path, QString* problem)
{
    const QString given = QFileInfo(path).absoluteFilePath();
    QString current = given;
    // The hop limit ends a loop of links; problem is written then and on a refusal, so it must not
    // be null.
    for (int hop = 0; hop < 40; ++hop) {
        const SettingsLinkStep step = StepSettingsLink(current);
        if (!step.isLink)
            return current;
        if (step.target.isEmpty())
            break;
        if (!step.refusal.isEmpty()) {
            *problem = step.refusal;
            return given;
        }
        current = QDir::cleanPath(step.target);
    }
    *problem = QStringLiteral(
        "Het instellingenbestand %1 is een kringloop van koppelingen; de printmanager start niet")
                   .arg(QDir::toNativeSeparators(path));
    return given;
}

} // namespace quillmar::core
