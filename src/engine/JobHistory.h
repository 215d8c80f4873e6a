#pragma once

#include "engine/JobOutcome.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class SpoolManager;

// The job history: every outcome as one JSON line in a file beside the settings file,
// oldest first. At RotateBytes the file becomes "<name>.1" (replacing an older one) and a new
// one begins, so the history keeps between one and two times that size. A line is appended
// whole or not at all, and a link in the history's place is never followed.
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

    static QByteArray toJsonLine(const JobOutcome& outcome);
    static std::optional<JobOutcome> fromJsonLine(const QByteArray& line);

Q_SIGNALS:
    void appended(const JobOutcome& outcome);
    void writeFailed(const QString& reason);

private:
    QString m_path;
};
