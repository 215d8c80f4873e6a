/*
 * Formats byte sizes and job progress as short Dutch text, using Dutch number notation.
 */
#include "ui/SizeText.h"

#include "core/JobProgress.h"

#include <QLocale>
#include <QStringList>

namespace quillmar::ui {

QString SizeText(qint64 bytes)
{
    return QLocale(QLocale::Dutch, QLocale::Netherlands)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString ProgressText(const core::JobProgressState& state)
{
    QStringList parts;
    // A page count of zero or less adds no page part. With a total of zero as well, the result is
    // an empty string.
    if (state.pages == 1)
        parts.append(QStringLiteral("1 pagina"));
    else if (state.pages > 1)
        parts.append(QStringLiteral("%1 pagina's").arg(state.pages));
    if (state.total > 0) {
        // For example, a done count of 1500 with a total of 3000 gives 50. A done count above the
        // total is clamped to 100.
        const qint64 percent = std::clamp<qint64>(state.done * 100 / state.total, 0, 100);
        parts.append(QStringLiteral("%1 % van %2").arg(percent).arg(SizeText(state.total)));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace quillmar::ui
