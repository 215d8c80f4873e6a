#pragma once

#include "engine/JobOutcome.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace quillmar::engine {

class SpoolManager;

// The job history: every outcome as one JSON line in a file beside the settings file,
// oldest first (HistoryLines). A file that keeps failing keeps one entry, updated with every
// further failure until it prints, is skipped or goes away. Lines go through the guarded
// append: a link, a FIFO or a folder in the history's place is refused, never followed or
// waited on, and a failed write is reported. At RotateBytes the updates are first folded into
// their entries (the file is rewritten whole beside itself and renamed over it); when that
// does not free half of it, the file becomes "<name>.1" (replacing an older one) and a new one
// begins, so the history keeps between one and two times that size.
class JobHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 RotateBytes = 1024 * 1024;
    static inline const QString FileName = QStringLiteral("Quillmar-geschiedenis.jsonl");

    explicit JobHistory(const QString& path, QObject* parent = nullptr);
    // The history beside a settings file.
    static QString besideSettings(const QString& iniPath);
    QString path() const { return m_path; }

    // Appends every outcome the manager reports from now on.
    void follow(SpoolManager& manager);
    // False (and the reason in words in error) when the line could not be written.
    bool append(const JobOutcome& outcome, QString* error = nullptr);
    // The newest outcomes first, at most max of them, from both files.
    QList<JobOutcome> load(int max = 1000) const;

    // One outcome as a line of its own (without the line end).
    static QByteArray toJsonLine(const JobOutcome& outcome);

Q_SIGNALS:
    void appended(const JobOutcome& outcome);
    void writeFailed(const QString& reason);

private:
    bool makeRoom(qsizetype bytes, QString* reason);

    QString m_path;
    // The entry of every file failing now, by "<slot>/<file>".
    QHash<QString, QString> m_failing;
};

} // namespace quillmar::engine
