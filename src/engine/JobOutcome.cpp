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
    }
    return {};
}

bool JobOutcome::resultFromText(const QString& text, Result* result)
{
    for (Result r : { Result::Printed, Result::Failed, Result::Skipped }) {
        if (resultText(r) == text) {
            *result = r;
            return true;
        }
    }
    return false;
}
