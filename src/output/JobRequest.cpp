/*
 * Gives a job its queue name from the slot, a read-only escape-table store and the platform's PDF
 * folder.
 */
#include "output/JobRequest.h"

namespace quillmar::output {

QString JobRequest::documentName() const
{
    return QStringLiteral("Quillmar manager spooler %1").arg(slot);
}

EscapeTableStore JobRequest::escapeTableStore() const
{
    // The table text is copied into the store; writes are dropped.
    return { [table = escapeTable] { return table; }, [](const std::string&) {} };
}

QString JobRequest::DefaultPdfFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Temp");
#else
    return QStringLiteral("/tmp");
#endif
}

} // namespace quillmar::output
