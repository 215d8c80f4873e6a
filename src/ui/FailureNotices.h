#pragma once

#include "engine/JobOutcome.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace quillmar::ui {

// Decides when the tray tells about a failing file: once when a file begins to fail and once
// when it goes through after all. Retries that fail again, however many, say nothing more.
class FailureNotices
{
public:
    // The text of the notice due for this outcome, or an empty text.
    QString noticeFor(const engine::JobOutcome& outcome);
    // Forgets the files that no longer fail ("<slot>/<file>" of those that still do), e.g.
    // because they were removed from their folder.
    void keepOnly(const QStringList& failing);

private:
    QSet<QString> m_failing;
};

} // namespace quillmar::ui
