/*
 * Keeps the "slot/file" keys of files that failed and have not yet gone through. From each outcome
 * it decides whether a notice is due, adding keys on failure and removing them on success or skip.
 */
#include "ui/FailureNotices.h"

namespace quillmar::ui {

QString FailureNotices::noticeFor(const engine::JobOutcome& outcome)
{
    const QString key = QString::number(outcome.slot) + QLatin1Char('/') + outcome.file;
    const QString name = QStringLiteral("Spooler %1: %2").arg(outcome.slot).arg(outcome.file);
    switch (outcome.result) {
    case engine::JobOutcome::Result::Failed:
        // A key already in the set means a retry that failed again, so no notice is given.
        if (m_failing.contains(key))
            return {};
        m_failing.insert(key);
        return QStringLiteral("%1 wordt niet afgedrukt: %2").arg(name, outcome.reason);
    case engine::JobOutcome::Result::Printed:
        // remove() returns false for a file that never failed, so an ordinary successful print
        // says nothing.
        if (!m_failing.remove(key))
            return {};
        return QStringLiteral("%1 is alsnog afgedrukt").arg(name);
    case engine::JobOutcome::Result::Skipped:
        m_failing.remove(key);
        return {};
    case engine::JobOutcome::Result::Cancelled:
        return {};
    }
    return {};
}

void FailureNotices::keepOnly(const QStringList& failing)
{
    for (auto it = m_failing.begin(); it != m_failing.end();) {
        if (failing.contains(*it))
            ++it;
        else
            it = m_failing.erase(it);
    }
}

} // namespace quillmar::ui
