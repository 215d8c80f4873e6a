/*
 * Finds which font family actually stands in for a requested one. It words a notice only when that
 * family differs from the one asked for.
 */
#include "ui/FontFallback.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

namespace quillmar::ui {

QString FontFamilyUsed(const QString& family)
{
    if (family.isEmpty() || QFontDatabase::hasFamily(family))
        return family;
    // As the output's font collection asks for it.
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    return raw.isValid() ? raw.familyName() : QString();
}

QString FontFallbackText(const QString& family)
{
    const QString used = FontFamilyUsed(family);
    // The comparison ignores case, so an installed family reported in other case gives no notice.
    // An empty family also gives an empty text.
    if (used.compare(family, Qt::CaseInsensitive) == 0)
        return {};
    if (used.isEmpty())
        return QStringLiteral("%1 is niet geïnstalleerd").arg(family);
    return QStringLiteral("%1 is niet geïnstalleerd; gebruikt wordt %2").arg(family, used);
}

} // namespace quillmar::ui
