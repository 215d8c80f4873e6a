#pragma once

#include "engine/JobOutcome.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillmar::engine {
class JobHistory;
} // namespace quillmar::engine

namespace quillmar::ui {

// The job history, newest first: time, slot, file, result, pages and size, printer or PDF
// file and the reason in words. A click on a column header sorts by it; the bar above filters
// by slot, result and a text (Ctrl+F), and "Exporteren…" writes the rows shown as CSV. From a
// selected entry the user prints a kept copy again ("Opnieuw afdrukken"), sets a failing
// file aside ("Overslaan"), opens a PDF file ("Openen") or shows a kept copy ("Voorbeeld"). New outcomes
// appear as they come.
class HistoryDialog : public QDialog
{
public:
    enum Column {
        TimeColumn,
        SlotColumn,
        FileColumn,
        ResultColumn,
        PagesColumn,
        SizeColumn,
        TargetColumn,
        ReasonColumn
    };

    struct Actions
    {
        std::function<bool(const engine::JobOutcome&, QString* error)> reprint;
        std::function<bool(const engine::JobOutcome&, QString* error)> skip;
        // Whether the entry's file is failing now: an older entry may name a file that has
        // since printed, or a new job under the same name, which is not to be moved.
        std::function<bool(const engine::JobOutcome&)> failingNow;
        std::function<void(const QString& path)> open;
        // Shows the entry's kept copy as it prints.
        std::function<bool(const engine::JobOutcome&, QString* error)> preview;
    };

    HistoryDialog(engine::JobHistory& history, Actions actions, QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    // The outcome shown in row i, as sorted now (newest first until the user sorts otherwise).
    const engine::JobOutcome& outcome(int i) const;
    QPushButton* reprintButton() const { return m_reprint; }
    QPushButton* skipButton() const { return m_skip; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* previewButton() const { return m_preview; }
    QComboBox* slotFilter() const { return m_slotFilter; }
    QComboBox* resultFilter() const { return m_resultFilter; }
    QLineEdit* textFilter() const { return m_textFilter; }
    QPushButton* exportButton() const { return m_export; }
    // Where "Exporteren…" writes; a save dialog by default. An empty answer writes nothing.
    void onChooseExportFile(std::function<QString()> choose) { m_chooseExportFile = std::move(choose); }
    // Writes the rows shown as CSV into path; false with the reason in words in error.
    bool exportTo(const QString& path, QString* error) const;

private:
    QWidget* makeFilterBar();
    void showOutcomes(const QList<engine::JobOutcome>& outcomes);
    void add(const engine::JobOutcome& outcome);
    QTreeWidgetItem* itemFor(const engine::JobOutcome& outcome, qsizetype index) const;
    void applyFilter();
    bool passesFilter(const QTreeWidgetItem* item) const;
    void showCount();
    void exportShown();
    void selectionChanged();
    const engine::JobOutcome* selected() const;
    void run(const std::function<bool(const engine::JobOutcome&, QString*)>& action);

    Actions m_actions;
    QTreeWidget* m_list;
    QComboBox* m_slotFilter;
    QComboBox* m_resultFilter;
    QLineEdit* m_textFilter;
    QLabel* m_count;
    QPushButton* m_reprint;
    QPushButton* m_skip;
    QPushButton* m_open;
    QPushButton* m_preview;
    QPushButton* m_export;
    std::function<QString()> m_chooseExportFile;
    // Every outcome shown, in the order it came (oldest first); the rows refer to them.
    QList<engine::JobOutcome> m_outcomes;
};

} // namespace quillmar::ui
