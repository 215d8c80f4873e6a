/*
 * Maps each file state and each job result to the Dutch words shown to the user. A result that
 * matches a state reuses that state's words, so the two are spelled alike.
 */
#include "core/StateWords.h"

namespace quillmar::core {

QString StateWords(FileState state)
{
    switch (state) {
    case FileState::BeingAdded:
        return QStringLiteral("wordt toegevoegd");
    case FileState::Ready:
        return QStringLiteral("klaar voor afdrukken");
    case FileState::AwaitingUser:
        return QStringLiteral("wacht op u");
    case FileState::Printing:
        return QStringLiteral("bezig met afdrukken");
    case FileState::Printed:
        return QStringLiteral("afgedrukt");
    case FileState::Failed:
        return QStringLiteral("fout bij afdrukken");
    case FileState::Cancelled:
        return QStringLiteral("afgebroken");
    case FileState::PrintedNotRemoved:
        return QStringLiteral("afgedrukt, niet verwijderd");
    case FileState::NotAPlainFile:
        return QStringLiteral("geen gewoon bestand");
    }
    // Reached only for a value outside the listed enumerators, such as a cast integer; it gives an
    // empty string.
    return {};
}

QString ResultWords(OutcomeResult result)
{
    switch (result) {
    case OutcomeResult::Printed:
        return StateWords(FileState::Printed);
    case OutcomeResult::Failed:
        return StateWords(FileState::Failed);
    case OutcomeResult::Skipped:
        // Skipped alone has no file state of its own.
        return QStringLiteral("overgeslagen");
    case OutcomeResult::Cancelled:
        return StateWords(FileState::Cancelled);
    }
    return {};
}

} // namespace quillmar::core
