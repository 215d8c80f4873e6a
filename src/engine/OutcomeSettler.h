#pragma once

#include "core/Services.h"
#include "core/SpoolerSlot.h"
#include "engine/JobOutcome.h"
#include "engine/JobResult.h"
#include "engine/RetrySchedule.h"
#include "engine/StatusRows.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillmar::platform {
class SpoolDirectory;
struct FileStamp;
} // namespace quillmar::platform

namespace quillmar::engine {

class PrintJournal;

// Settles what became of each file, on the manager's thread: its row, the journal, the file
// itself (archived, deleted, or set aside by the user), the retries of failing files, and the
// outcome for everyone who shows it (the window, the tray, the log and the job history follow
// jobFinished).
class OutcomeSettler : public QObject
{
    Q_OBJECT
public:
    // How long a printed file stays in its list as "afgedrukt" after it has gone.
    static constexpr qint64 ShowPrintedMs = 10000;
    // How often a print server that did not answer is asked again while files wait for it.
    static constexpr qint64 ServerProbeMs = 5000;

    OutcomeSettler(
        core::Services& services, StatusRows& rows, PrintJournal& journal, std::function<qint64()> clock);

    // The outcome of a job on the file at path (nameBytes: its name in the folder as bytes,
    // which a PDF file's name keeps), as it begins.
    JobOutcome outcomeFor(int slot, const QString& path, const QByteArray& nameBytes = {}) const;
    // Settles a job's end: the row's state, the journal, the file and the retries.
    void settle(int slot, int row, JobOutcome outcome, const platform::SpoolDirectory& dir,
        const QByteArray& name, const platform::FileStamp& printed, const JobResult& result);
    // A listing's rows as shown: files waiting for their retry fail still, and files printed a
    // moment ago are added.
    void showOnRows(int slot, QList<StatusRow>& rows);
    // Takes the "afgedrukt" rows whose time is over out of the lists, between cycles.
    void dropFadedRows();

    // Failing files wait before they are tried again. This lets every one of them go at the
    // next cycle; retryWhenServerIsBack those that waited for a print server that answers
    // again (asked at most every ServerProbeMs).
    void retryAll() { m_retries.retryNow(); }
    void retryWhenServerIsBack();
    int failingCount() const { return m_retries.count(); }
    QStringList failingFiles() const { return m_retries.keys(); }

    // Moves a spool file of the slot into its "niet afgedrukt" folder and reports it as
    // skipped; not while it prints. False with the reason in error.
    bool skipFile(int slot, const QString& file, QString* error);
    // Puts the kept copy of an earlier outcome back into its slot's folder. Answers where it
    // went, or empty with the reason in error.
    QString reprint(const JobOutcome& outcome, QString* error);

Q_SIGNALS:
    void printFailed(int slot, const QString& file, const QString& message);
    void jobFinished(const JobOutcome& outcome);
    void failuresChanged();
    // A printed row's time in the list is over (ShowPrintedMs after it was printed).
    void printedRowsFading();

private:
    qint64 now() const { return m_clock(); }
    void showWaitingFailures(int slot, QList<StatusRow>& rows);
    void showRecentlyPrinted(int slot, QList<StatusRow>& rows);
    void finishPrinted(int slot, int row, JobOutcome outcome, const platform::SpoolDirectory& dir,
        const QByteArray& name, const platform::FileStamp& printed);
    void finishFailed(int slot, int row, JobOutcome outcome, const JobResult& result);
    void finishCancelled(int slot, int row, JobOutcome outcome, const QString& words, core::FileState state);
    void finishOutcome(const JobOutcome& outcome, bool wasFailing);

    core::Services& m_services;
    StatusRows& m_rows;
    PrintJournal& m_journal;
    std::function<qint64()> m_clock;
    RetrySchedule m_retries;
    qint64 m_lastServerProbe = -ServerProbeMs;
    // A test hook: end the process right after a job was accepted, before its file goes.
    bool m_exitAfterAccept = false;
    // Per slot: files printed lately, by name, with the time they went.
    struct Printed
    {
        QString file;
        qint64 at = 0;
        QString note; // what the output path remarked
    };
    QHash<int, QList<Printed>> m_recentlyPrinted;
};

} // namespace quillmar::engine
