/*
 * Appends each job outcome to the history file as a HistoryLines line and remembers, per slot and
 * file, the number of the entry that a run of failures began, so that later failures become update
 * lines. Before each append makeRoom keeps the file in bounds by compacting it or moving it to the
 * ".1" name. load reads the ".1" file before the current one, so updates in the newer file fold
 * into entries of the older one, and it returns the newest outcomes first.
 */
#include "engine/JobHistory.h"

#include "core/GuardedAppend.h"
#include "core/GuardedRead.h"
#include "core/WholeFileWriter.h"
#include "engine/HistoryLines.h"
#include "engine/SpoolManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace quillmar::engine {

namespace {

// A history file, read without following a link and without waiting on a FIFO; nothing when
// it is missing or no regular file.
QByteArray readAll(const QString& path)
{
    // value_or turns a failed read into empty text, which the reader takes as no lines.
    return core::ReadGuarded(path, 2 * JobHistory::RotateBytes).value_or(QByteArray());
}

QString failingKey(const JobOutcome& outcome)
{
    // For example, slot 2 and file a.ps give "2/a.ps".
    return QString::number(outcome.slot) + QLatin1Char('/') + outcome.file;
}

} // namespace

JobHistory::JobHistory(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
{ }

QString JobHistory::besideSettings(const QString& iniPath)
{
    return QFileInfo(iniPath).absoluteDir().filePath(FileName);
}

void JobHistory::follow(SpoolManager& manager)
{
    connect(&manager, &SpoolManager::jobFinished, this, [this](const JobOutcome& outcome) {
        QString error;
        if (!append(outcome, &error))
            Q_EMIT writeFailed(error);
    });
}

bool JobHistory::append(const JobOutcome& outcome, QString* error)
{
    const QString key = failingKey(outcome);
    QByteArray line;
    // Any result but a failure ends the run, so the file's next failure starts a new entry.
    if (outcome.result != JobOutcome::Result::Failed) {
        m_failing.remove(key);
        line = HistoryLines::entryLine(outcome);
    } else if (const auto it = m_failing.constFind(key); it != m_failing.constEnd() && outcome.attempts > 1) {
        line = HistoryLines::updateLine(outcome, *it);
    } else {
        const QString number = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_failing.insert(key, number);
        line = HistoryLines::entryLine(outcome, number);
    }
    QString reason;
    if (!makeRoom(line.size(), &reason) || !core::AppendGuarded(m_path, line, &reason)) {
        if (error)
            *error = QStringLiteral("geschiedenis %1 kan niet worden bijgewerkt: %2")
                         .arg(QDir::toNativeSeparators(m_path), reason);
        return false;
    }
    Q_EMIT appended(outcome);
    return true;
}

// Before a line that would take the file past RotateBytes: folds the updates into their
// entries, and rotates when that is not enough. Only a regular file at the history's name is
// rewritten or moved.
bool JobHistory::makeRoom(qsizetype bytes, QString* reason)
{
    // An empty guarded append applies the guarded rules to the path before it is measured,
    // rewritten or renamed.
    if (!core::AppendGuarded(m_path, QByteArray(), reason))
        return false;
    const qint64 size = QFileInfo(m_path).size();
    // For example, a file of 1,048,000 bytes and a 600-byte line give 1,048,600, which is more
    // than 1,048,576, so room must be made.
    if (size + bytes <= RotateBytes)
        return true;
    HistoryLines::Reader reader;
    reader.addText(readAll(m_path));
    const QByteArray compacted = reader.compacted();
    // Compaction is used alone only when the file then ends at half the limit or less; otherwise
    // the file is rotated.
    if (compacted.size() + bytes <= RotateBytes / 2)
        return core::WholeFileWriter::writeAll(m_path, compacted, reason);
    const QString older = m_path + QStringLiteral(".1");
    // The older ".1" file is removed first because QFile::rename fails on an existing target; the
    // outcomes it held are lost.
    QFile::remove(older);
    if (!QFile::rename(m_path, older)) {
        *reason = QStringLiteral("%1 kan niet worden hernoemd").arg(QFileInfo(m_path).fileName());
        return false;
    }
    return true;
}

QList<JobOutcome> JobHistory::load(int max) const
{
    HistoryLines::Reader reader;
    for (const QString& path : { m_path + QStringLiteral(".1"), m_path })
        reader.addText(readAll(path));
    QList<JobOutcome> outcomes;
    const QList<JobOutcome>& all = reader.outcomes();
    // Walks back from the newest outcome and stops after max of them.
    for (auto it = all.crbegin(); it != all.crend() && outcomes.size() < max; ++it)
        outcomes.append(*it);
    return outcomes;
}

QByteArray JobHistory::toJsonLine(const JobOutcome& outcome)
{
    // Drops the '\n' that entryLine ends with.
    return HistoryLines::entryLine(outcome).chopped(1);
}

} // namespace quillmar::engine
