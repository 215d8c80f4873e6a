#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillmar::engine {

// When a spool file that failed may be tried again. The first retry comes after two seconds
// and every further failure in a row doubles the wait, up to a minute, so that a refusing
// printer or a missing print server is not asked every two seconds for ever. Other files
// are not held up: only the failing file waits. Times are milliseconds of any steady clock.
class RetrySchedule
{
public:
    static constexpr qint64 FirstDelayMs = 2000;
    static constexpr qint64 MaxDelayMs = 60000;

    struct Failure
    {
        qint64 dueMs = 0; // not tried again before this time
        qint64 delayMs = 0; // the wait that led to dueMs
        int count = 0; // failures in a row
        QString reason; // in the user's words
        bool serverDown = false; // no print server answered
    };

    // The file failed (again) at nowMs.
    void failed(int slot, const QString& file, qint64 nowMs, const QString& reason, bool serverDown);
    // The failed file is not tried again by itself: only retryNow() (the user asks) or its
    // going away and coming back starts it again. For failures that trying again cannot mend.
    void hold(int slot, const QString& file);
    // The file went out or went away: it starts afresh should it fail later. True when it
    // was failing until now.
    bool forget(int slot, const QString& file);
    // Forgets the failures of the slot's files that are not in the list any more.
    void keepOnly(int slot, const QStringList& files);

    // The failure of a file, or nullptr for a file that has not failed.
    const Failure* find(int slot, const QString& file) const;
    // A failed file whose wait has not ended.
    bool waiting(int slot, const QString& file, qint64 nowMs) const;

    // Every waiting file (or those the test picks) may be tried at once; the next failure
    // goes on doubling from where it was.
    void retryNow(const std::function<bool(const Failure&)>& which = {});
    bool anyServerDown() const;
    int count() const { return static_cast<int>(m_failures.size()); }
    // Slot and file of every failing file ("<slot>/<file>").
    QStringList keys() const { return m_failures.keys(); }

private:
    static QString key(int slot, const QString& file);

    QHash<QString, Failure> m_failures;
};

} // namespace quillmar::engine
