#pragma once

#include "engine/JobOutcome.h"

#include <QDialog>
#include <QList>

#include <functional>

class JobHistory;
class QPushButton;
class QTreeWidget;

// The job history, newest first: time, slot, file, result and the reason in words. From a
// selected entry the user prints a kept copy again ("Opnieuw afdrukken"), sets a failing
// file aside ("Overslaan") or opens a PDF file ("Openen"). New outcomes appear as they come.
class HistoryDialog : public QDialog
{
public:
    struct Actions
    {
        std::function<bool(const JobOutcome&, QString* error)> reprint;
        std::function<bool(const JobOutcome&, QString* error)> skip;
        // Whether the entry's file is failing now: an older entry may name a file that has
        // since printed, or a new job under the same name, which is not to be moved.
        std::function<bool(const JobOutcome&)> failingNow;
        std::function<void(const QString& path)> open;
    };

    HistoryDialog(JobHistory& history, Actions actions, QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    // The outcome shown in row i (0 is the newest).
    const JobOutcome& outcome(int i) const { return m_outcomes.at(i); }
    QPushButton* reprintButton() const { return m_reprint; }
    QPushButton* skipButton() const { return m_skip; }
    QPushButton* openButton() const { return m_open; }

private:
    void showOutcomes(const QList<JobOutcome>& outcomes);
    void prepend(const JobOutcome& outcome);
    void selectionChanged();
    const JobOutcome* selected() const;
    void run(const std::function<bool(const JobOutcome&, QString*)>& action);

    Actions m_actions;
    QTreeWidget* m_list;
    QPushButton* m_reprint;
    QPushButton* m_skip;
    QPushButton* m_open;
    QList<JobOutcome> m_outcomes;
};
