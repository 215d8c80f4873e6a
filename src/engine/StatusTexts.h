#pragma once

#include <QString>

// The status texts of a spool file's row, as the user sees them.
namespace StatusText {
inline const QString BeingAdded = QStringLiteral("wordt toegevoegd");
inline const QString Ready = QStringLiteral("klaar voor afdrukken");
inline const QString Printing = QStringLiteral("bezig met afdrukken");
inline const QString Printed = QStringLiteral("afgedrukt");
inline const QString Failed = QStringLiteral("fout bij afdrukken");
// Called off by Stop while it printed; the file stays for the next start.
inline const QString Cancelled = QStringLiteral("afgebroken");
// Printed, but the file could not be deleted afterwards: it is not printed again while it
// stays as it is.
inline const QString PrintedNotRemoved = QStringLiteral("afgedrukt, niet verwijderd");
// A link, FIFO, socket or device node, or (when running as root) a file that the
// folder's writers cannot have put there: never opened for printing.
inline const QString NotAPlainFile = QStringLiteral("geen gewoon bestand");
} // namespace StatusText
