/*
 * Builds, for each active slot from 1 to SlotCount, one line naming the ways of proving a spool
 * file finished, plus a warning when only the settle delay covers other users' files. Where
 * opening without sharing is available, it is the only way reported for a slot.
 */
#include "shell/ReadinessReport.h"

#include "core/Settings.h"
#include "engine/SpoolManager.h"
#include "platform/ReadinessProofs.h"

#include <QStringList>

namespace quillmar::shell {

QList<QPair<int, QString>> readinessReport(const core::Settings& settings,
    const engine::SpoolManager& manager, const platform::ReadinessProofs& proofs)
{
    QList<QPair<int, QString>> lines;
    // The delay is in milliseconds: 2500 gives "2.5 s zonder wijziging".
    const QString settle = QStringLiteral("%1 s zonder wijziging").arg(manager.settleDelay() / 1000.0);
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        if (!settings.SlotActive(n))
            continue;
        const QString folder = settings.SlotFolder(n);
        if (proofs.openSharingNothing) {
            lines.append(
                { n, QStringLiteral("klaar-bewijs voor %1: openen zonder delen (elk bestand)").arg(folder) });
            continue;
        }
        const bool closeEvents = manager.followsWritesIn(folder);
        QStringList ways;
        ways << (proofs.leaseOnEveryFile ? QStringLiteral("lease (elk bestand)")
                                         : QStringLiteral("lease (alleen eigen bestanden)"));
        ways << (proofs.seesEveryProcess ? QStringLiteral("/proc-scan (alle processen)")
                                         : QStringLiteral("/proc-scan (alleen eigen processen)"));
        if (closeEvents)
            ways << QStringLiteral("inotify-sluitmeldingen");
        // Waiting is needed only when neither a lease nor the process scan reaches files of every
        // user; close events alone do not remove it, as the warning below says they can miss files
        // present at the start.
        const bool fallsBack = !proofs.leaseOnEveryFile && !proofs.seesEveryProcess;
        if (fallsBack)
            ways << QStringLiteral("anders wachttijd (%1)").arg(settle);
        lines.append(
            { n, QStringLiteral("klaar-bewijs voor %1: %2").arg(folder, ways.join(QStringLiteral(", "))) });
        if (!fallsBack)
            continue;
        // With close events, the wait covers only files that were already there at the start or
        // whose notices were lost; without them, it covers all other users' files.
        const QString which = closeEvents
            ? QStringLiteral("bestanden van andere gebruikers die er bij de start al liggen (of waarvan "
                             "meldingen verloren gaan)")
            : QStringLiteral("alle bestanden van andere gebruikers");
        lines.append({ n,
            QStringLiteral("waarschuwing: %1 gelden als klaar na %2; pauzeert de schrijver langer, dan wordt "
                           "het bestand half afgedrukt. Geef de printmanager CAP_LEASE (de systeemdienst "
                           "heeft die) of laat hem draaien als de gebruiker die de bestanden schrijft")
                .arg(which, settle) });
    }
    return lines;
}

} // namespace quillmar::shell
