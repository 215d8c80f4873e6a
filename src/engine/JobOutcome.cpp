/*
 * Maps each result to the words shown for it and back; resultFromText tries the four results in
 * order and leaves *result unchanged when no text matches.
 */
#include "engine/JobOutcome.h"

#include "engine/StatusTexts.h"

namespace {
const QString SkippedText = QStringLiteral("overgeslagen");
}

QString JobOutcome::resultText(Result result)
{
    switch (result) {
    case Result::Printed:
        return StatusText::Printed;
    case Result::Failed:
        return StatusText::Failed;
    case Result::Skipped:
        return SkippedText;
    case Result::Cancelled:
        return StatusText::Cancelled;
    }
    // Reached only for a value outside the enum, which gives empty text.
    return {};
}

bool JobOutcome::resultFromText(const QString& text, Result* result)
{
    for (Result r : { Result::Printed, Result::Failed, Result::Skipped, Result::Cancelled }) {
        if (resultText(r) == text) {
            *result = r;
            return true;
        }
    }
    return false;
}
