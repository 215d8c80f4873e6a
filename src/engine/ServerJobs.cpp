// What the start after a crash makes of a file whose print job was on its way when the
// manager ended: the journal holds the job's number, and the server tells what became of it.

#include "core/Services.h"
#include "core/UserMessages.h"
#include "engine/FolderScanner.h"
#include "platform/PrintSpooler.h"

namespace quillmar::engine {

FolderScanner::ServerJobSettled FolderScanner::settleServerJob(const PrintJournal::Entry& entry)
{
    const std::string printer = entry.printer.toStdString();
    const std::optional<platform::ServerJob> job = m_services.spooler.serverJob(printer, entry.job);
    if (!job)
        return ServerJobSettled::Unknown;
    ServerJobSettled settled = ServerJobSettled::Unknown;
    switch (job->state) {
    case platform::ServerJob::State::Waiting:
    case platform::ServerJob::State::Printing:
    case platform::ServerJob::State::Done:
        settled = ServerJobSettled::Printed;
        break;
    case platform::ServerJob::State::Held:
        // A job that was handed over whole and is kept back by someone else prints when they
        // let it; one whose document never arrived whole waits for ever: it is withdrawn, and
        // the file printed anew.
        if (job->whole)
            settled = ServerJobSettled::Printed;
        else if (m_services.spooler.cancelServerJob(printer, entry.job))
            settled = ServerJobSettled::PrintAnew;
        break;
    case platform::ServerJob::State::Withdrawn:
        settled = ServerJobSettled::PrintAnew;
        break;
    case platform::ServerJob::State::Unknown:
        // Neither printed again nor deleted: the user decides ("Opnieuw afdrukken").
        settled = ServerJobSettled::Kept;
        m_services.messages.showMessage(
            QStringLiteral("Spooler %1: %2: opdracht %3 van voor de herstart is bij de printserver onbekend; "
                           "het bestand blijft staan en wordt niet vanzelf opnieuw afgedrukt")
                .arg(entry.slot)
                .arg(QString::fromLocal8Bit(entry.name))
                .arg(entry.job));
        break;
    }
    switch (settled) {
    case ServerJobSettled::Printed:
        m_journal.record(PrintJournal::State::Printed, entry.slot, entry.name, entry.stamp);
        break;
    case ServerJobSettled::Kept:
        m_journal.record(PrintJournal::State::Undeleted, entry.slot, entry.name, entry.stamp);
        break;
    case ServerJobSettled::PrintAnew:
        m_journal.forget(entry.stamp);
        break;
    case ServerJobSettled::Unknown:
        break;
    }
    return settled;
}

} // namespace quillmar::engine
