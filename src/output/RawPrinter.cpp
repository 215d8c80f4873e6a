#include "output/RawPrinter.h"

#include "core/Indicators.h"
#include "core/JobCancel.h"
#include "core/JobProgress.h"
#include "output/DocumentPrinter.h"
#include "output/LineEndRepair.h"
#include "platform/PrintSpooler.h"
#include "platform/SpoolDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {

PrintError SpoolFileError(const QString& path, const QFile& file)
{
    const int error = errno;
    const std::string name = QDir::toNativeSeparators(path).toStdString();
    return PrintError("Kan spoolbestand " + name + " niet lezen",
        "spoolbestand " + QFileInfo(path).fileName().toStdString() + " kan niet worden gelezen: "
            + (error ? FailureWords::fileError(error) : file.errorString().toStdString()));
}

} // namespace

RawPrinter::RawPrinter(Services& services, const DebugMessages& debug)
    : m_services(services)
    , m_debug(debug)
{ }

RawPrinter::~RawPrinter() = default;

void RawPrinter::OpenRawPrinter(const QString& printer, const QString& documentName)
{
    m_job = m_services.spooler.startJob(printer.toStdString(), documentName.toStdString(), JobOptions {});
}

void RawPrinter::WriteRawBlocks(const char* run, qsizetype size)
{
    m_repaired.clear();
    for (qsizetype at = 0; at < size; at += BlockSize) {
        const qsizetype count = std::min(BlockSize, size - at);
        if (m_debug.enabled())
            m_debug.show(QStringLiteral("BlockRead: %1").arg(count));
        m_debug.show(QStringLiteral("PrintToPrinter"));
        JobCancel::check();
        m_repaired.append(repairLineEnds(QByteArray::fromRawData(run + at, count)));
    }
    m_job->write(m_repaired.constData(), static_cast<std::size_t>(m_repaired.size()));
}

void RawPrinter::CloseRawPrinter(bool complete)
{
    m_debug.show(QStringLiteral("Close_Printer"));
    // Whatever finish() answers, the job is over afterwards; an unfinished one is cancelled
    // when it is released, so a job that failed half-way never prints half.
    const std::unique_ptr<PrintJob> job = std::move(m_job);
    if (complete && job) {
        JobCancel::check();
        job->finish();
    }
}

bool PrintRaw(Services& services, const QString& printer, const QString& path, int slot)
{
    // Shown again however the open ends.
    const ActivityHiddenWhilePrinting hidden(services.indicators);
    QString error;
    const SpoolFile file = SpoolFile::openPath(path, &error);
    if (!file.isOpen())
        throw PrintError(QStringLiteral("%1: %2").arg(path, error).toStdString());
    return PrintRaw(services, printer, file, slot);
}

bool PrintRaw(Services& services, const QString& printer, const SpoolFile& spoolFile, int slot)
{
    const QString path = spoolFile.path();
    const DebugMessages debug(services);
    debug.show(QStringLiteral("Start printing %1, %2, %3").arg(printer, path).arg(slot));
    const ActivityHiddenWhilePrinting hidden(services.indicators);
    if (PrintSpoolDocument(services, printer, spoolFile, slot, false, true)) {
        debug.show(QStringLiteral("Exit PrintFile"));
        return true;
    }

    // Read through the handle the caller opened and checked; read access is all it needs.
    QFile file;
    errno = 0;
    if (!spoolFile.openReader(file))
        throw SpoolFileError(path, file);

    debug.show(QStringLiteral("OpenPrinter"));
    RawPrinter rawPrinter(services, debug);
    rawPrinter.OpenRawPrinter(printer, QStringLiteral("Quillmar manager spooler %1").arg(slot));

    try {
        debug.show(QStringLiteral("BlockRead"));
        QByteArray run(RawPrinter::BlockSize * RawPrinter::BlocksPerRun, Qt::Uninitialized);
        for (;;) {
            const qint64 count = file.read(run.data(), run.size());
            if (count < 0)
                throw SpoolFileError(path, file);
            if (count == 0)
                break;
            rawPrinter.WriteRawBlocks(run.constData(), count);
            JobProgress::bytes(file.pos(), file.size());
        }
        debug.show(QStringLiteral("BlockRead: 0"));
    } catch (...) {
        debug.show(QStringLiteral("Close_Printer"));
        rawPrinter.CloseRawPrinter(false);
        throw;
    }
    debug.show(QStringLiteral("Close_Printer"));
    rawPrinter.CloseRawPrinter(true);
    file.close();
    debug.show(QStringLiteral("Exit PrintFile"));
    return true;
}
