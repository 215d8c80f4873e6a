#pragma once

#include "engine/JobOutcome.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quillmar::engine {

// The lines of the job history file (JSON Lines, oldest first). An outcome is one line with
// the keys "tijd", "spooler", "bestand", "doel", "bytes", "resultaat" ("printed", "failed",
// "skipped" or "cancelled"; older files hold the window's words there), and where they apply
// "paginas", "melding", "kopie", "pogingen" (failures in a row) and "nr" (the entry's number,
// given to a failure). A file that keeps failing has one entry: every later failure appends an update
// line {"bijwerking": nr, "tijd", "pogingen", "melding"} that the reader folds into the entry
// with that number. Lines are only ever appended, so a crash costs at most the line being
// written; a reader of an older version passes the update lines over (they have no
// "resultaat") and still shows the entry as it began.
namespace HistoryLines {

QByteArray entryLine(const JobOutcome& outcome, const QString& number = {});
QByteArray updateLine(const JobOutcome& outcome, const QString& number);
std::optional<JobOutcome> fromEntryLine(const QByteArray& line);

// Reads lines oldest first and folds the updates into their entries.
class Reader
{
public:
    void add(const QByteArray& line);
    void addText(const QByteArray& text);
    // Oldest first.
    const QList<JobOutcome>& outcomes() const { return m_outcomes; }
    // The entries as lines again (one per entry, updates folded in): what a compacted file holds.
    // Update lines whose entry was not read (it lies in an older file) are kept as they are.
    QByteArray compacted() const;

private:
    QList<JobOutcome> m_outcomes;
    QList<QString> m_numbers; // per outcome, its "nr" (empty for none)
    QHash<QString, qsizetype> m_byNumber;
    QList<QByteArray> m_orphanUpdates;
};

} // namespace HistoryLines

} // namespace quillmar::engine
