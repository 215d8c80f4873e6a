/*
 * Shows the job history in a sortable, filterable tree with actions on the selected entry.
 * Outcomes are kept in m_outcomes, and each row stores its index there under OutcomeRole, so every
 * row finds its outcome whatever the sort or filter. Filtering hides rows without removing them.
 * The constructor loads the history once, then adds each outcome that JobHistory reports as
 * appended. Buttons call the Actions callbacks through run, and selectionChanged enables each
 * button from the selected outcome after every change of selection, filter or list.
 */
#include "ui/HistoryDialog.h"

#include "core/StateWords.h"
#include "engine/JobHistory.h"
#include "ui/ShownRowsCsv.h"
#include "ui/SizeText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillmar::ui {

namespace {

constexpr int OutcomeRole = Qt::UserRole; // the outcome's place in the dialog's list
constexpr int SortRole = Qt::UserRole + 1; // what the column sorts by, where not its text

// A history row sorts by what its cells stand for: the time as a time, numbers as numbers,
// texts as words; rows equal in a column keep the order they came in.
class HistoryItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, SortRole);
        const QVariant theirs = other.data(column, SortRole);
        // Columns with a SortRole value on both rows (time, slot, pages, size) compare as 64-bit
        // numbers. The other columns compare their text by the locale's rules.
        if (mine.isValid() && theirs.isValid()) {
            if (mine.toLongLong() != theirs.toLongLong())
                return mine.toLongLong() < theirs.toLongLong();
        } else if (const int order = QString::localeAwareCompare(text(column), other.text(column));
                   order != 0) {
            return order < 0;
        }
        // Ties fall back to the index in m_outcomes, which grows with age. For example, two
        // outcomes in the same second, sorted by time descending, show the one added later first.
        return data(0, OutcomeRole).toLongLong() < other.data(0, OutcomeRole).toLongLong();
    }
};

} // namespace

HistoryDialog::HistoryDialog(engine::JobHistory& history, Actions actions, QWidget* parent)
    : QDialog(parent)
    , m_actions(std::move(actions))
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(QStringLiteral("Geschiedenis"));
    resize(900, 420);

    m_list->setObjectName(QStringLiteral("HistoryList"));
    m_list->setHeaderLabels({ QStringLiteral("Tijd"), QStringLiteral("Spooler"), QStringLiteral("Bestand"),
        QStringLiteral("Resultaat"), QStringLiteral("Pagina's"), QStringLiteral("Grootte"),
        QStringLiteral("Printer of PDF-bestand"), QStringLiteral("Melding") });
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_list->setSortingEnabled(true);
    // Sorting descends by the time in milliseconds, so the newest outcome is the top row on
    // opening.
    m_list->sortByColumn(TimeColumn, Qt::DescendingOrder);

    auto* buttons = new QDialogButtonBox(this);
    m_reprint = buttons->addButton(QStringLiteral("Opnieuw afdrukken"), QDialogButtonBox::ActionRole);
    m_skip = buttons->addButton(QStringLiteral("Overslaan"), QDialogButtonBox::ActionRole);
    m_open = buttons->addButton(QStringLiteral("Openen"), QDialogButtonBox::ActionRole);
    m_preview = buttons->addButton(QStringLiteral("Voorbeeld"), QDialogButtonBox::ActionRole);
    m_export = buttons->addButton(QStringLiteral("Exporteren\u2026"), QDialogButtonBox::ActionRole);
    m_export->setToolTip(QStringLiteral("De getoonde regels opslaan als CSV-bestand, voor een rekenblad"));
    buttons->addButton(QStringLiteral("Sluiten"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Reprint, skip and preview go through run, which passes the selected outcome and reports a
    // failure. Open takes only the target path and reports nothing.
    connect(m_reprint, &QPushButton::clicked, this, [this] { run(m_actions.reprint); });
    connect(m_skip, &QPushButton::clicked, this, [this] { run(m_actions.skip); });
    connect(m_preview, &QPushButton::clicked, this, [this] { run(m_actions.preview); });
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (const engine::JobOutcome* o = selected(); o && m_actions.open)
            m_actions.open(o->target);
    });
    connect(m_export, &QPushButton::clicked, this, [this] { exportShown(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // The file dialog sits behind a callback that exportShown asks for the path. An empty path, as
    // from cancelling, exports nothing.
    m_chooseExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Geschiedenis exporteren"),
            QDir::home().filePath(QStringLiteral("quillmar-geschiedenis.csv")),
            QStringLiteral("CSV-bestanden (*.csv)"));
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeFilterBar());
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    showOutcomes(history.load());
    // Each later outcome is added in place without reloading. The count and the buttons are
    // refreshed because the new row can change both.
    connect(&history, &engine::JobHistory::appended, this, [this](const engine::JobOutcome& o) {
        add(o);
        showCount();
        selectionChanged();
    });
    selectionChanged();
}

QWidget* HistoryDialog::makeFilterBar()
{
    auto* bar = new QWidget(this);
    m_slotFilter = new QComboBox(bar);
    m_slotFilter->setObjectName(QStringLiteral("HistorySlotFilter"));
    // The item data 0 stands for all spoolers, and passesFilter treats 0 as no slot filter. Slots
    // 1 to 5 follow.
    m_slotFilter->addItem(QStringLiteral("Alle spoolers"), 0);
    for (int slot = 1; slot <= 5; ++slot)
        m_slotFilter->addItem(QStringLiteral("Spooler %1").arg(slot), slot);
    m_resultFilter = new QComboBox(bar);
    m_resultFilter->setObjectName(QStringLiteral("HistoryResultFilter"));
    // This first item carries no data, so passesFilter tests its index, not its data, to mean all
    // results.
    m_resultFilter->addItem(QStringLiteral("Alle resultaten"));
    for (engine::JobOutcome::Result result :
        { engine::JobOutcome::Result::Printed, engine::JobOutcome::Result::Failed,
            engine::JobOutcome::Result::Skipped, engine::JobOutcome::Result::Cancelled })
        m_resultFilter->addItem(core::ResultWords(result), static_cast<int>(result));
    m_textFilter = new QLineEdit(bar);
    m_textFilter->setObjectName(QStringLiteral("HistoryTextFilter"));
    m_textFilter->setPlaceholderText(QStringLiteral("Zoeken (Ctrl+F)"));
    m_textFilter->setToolTip(
        QStringLiteral("Toont alleen de regels waarin deze tekst staat, in welke kolom ook"));
    m_textFilter->setClearButtonEnabled(true);
    m_count = new QLabel(bar);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_textFilter->setFocus(Qt::ShortcutFocusReason);
        m_textFilter->selectAll();
    });
    // Any change to one of the three filters runs the filter again over every row.
    connect(m_slotFilter, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(m_resultFilter, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(m_textFilter, &QLineEdit::textChanged, this, [this] { applyFilter(); });

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slotFilter);
    layout->addWidget(m_resultFilter);
    layout->addWidget(m_textFilter, 1);
    layout->addWidget(m_count);
    return bar;
}

QTreeWidgetItem* HistoryDialog::itemFor(const engine::JobOutcome& o, qsizetype index) const
{
    // A file that kept failing is one entry; how often it failed goes with its last reason.
    const QString reason
        = o.attempts > 1 ? QStringLiteral("%1 (%2 pogingen)").arg(o.reason).arg(o.attempts) : o.reason;
    // The pages cell is empty for zero or less, while its sort value stays the number itself.
    auto* item = new HistoryItem({ o.time.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")),
        QString::number(o.slot), o.file, core::ResultWords(o.result),
        o.pages > 0 ? QString::number(o.pages) : QString(), SizeText(o.bytes), o.target, reason });
    // The index into m_outcomes is stored on column 0 only; both sort ties and outcome lookups
    // read it from there.
    item->setData(0, OutcomeRole, index);
    item->setData(TimeColumn, SortRole, o.time.toMSecsSinceEpoch());
    item->setData(SlotColumn, SortRole, o.slot);
    item->setData(PagesColumn, SortRole, o.pages);
    item->setData(SizeColumn, SortRole, o.bytes);
    for (int column : { PagesColumn, SizeColumn })
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // Every cell gets the same tooltip: the target, plus the reason on a second line where there
    // is one.
    const QString tip = reason.isEmpty() ? o.target : o.target + QLatin1Char('\n') + reason;
    for (int column = 0; column < item->columnCount(); ++column)
        item->setToolTip(column, tip);
    return item;
}

void HistoryDialog::showOutcomes(const QList<engine::JobOutcome>& outcomes)
{
    // Both are cleared together, so each row's stored index counts from zero in step with
    // m_outcomes.
    m_outcomes.clear();
    m_list->clear();
    // Oldest first into the list, so that an outcome's place grows with its age.
    QList<QTreeWidgetItem*> items;
    for (auto it = outcomes.crbegin(); it != outcomes.crend(); ++it) {
        m_outcomes.append(*it);
        items.append(itemFor(*it, m_outcomes.size() - 1));
    }
    // Added in one batch; the tree then sorts the rows by its current sort column.
    m_list->addTopLevelItems(items);
    // applyFilter also refreshes the count and the buttons for the new list.
    applyFilter();
}

void HistoryDialog::add(const engine::JobOutcome& outcome)
{
    m_outcomes.append(outcome);
    QTreeWidgetItem* item = itemFor(outcome, m_outcomes.size() - 1);
    // Sorting is on: the row goes where the sort puts it.
    m_list->addTopLevelItem(item);
    // A new row gets the current filter at once. The count and the buttons are left to the caller.
    item->setHidden(!passesFilter(item));
}

// i is a row position in the current sort order, not an index into m_outcomes.
const engine::JobOutcome& HistoryDialog::outcome(int i) const
{
    return m_outcomes.at(m_list->topLevelItem(i)->data(0, OutcomeRole).toLongLong());
}

bool HistoryDialog::passesFilter(const QTreeWidgetItem* item) const
{
    const engine::JobOutcome& o = m_outcomes.at(item->data(0, OutcomeRole).toLongLong());
    const int slot = m_slotFilter->currentData().toInt();
    if (slot != 0 && o.slot != slot)
        return false;
    if (m_resultFilter->currentIndex() > 0
        && static_cast<int>(o.result) != m_resultFilter->currentData().toInt())
        return false;
    // The search text is trimmed and looked for in every column's shown text, ignoring case. For
    // example, "pdf" matches a row whose target ends in ".PDF".
    const QString text = m_textFilter->text().trimmed();
    if (text.isEmpty())
        return true;
    for (int column = 0; column < m_list->columnCount(); ++column) {
        if (item->text(column).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void HistoryDialog::applyFilter()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        item->setHidden(!passesFilter(item));
    }
    showCount();
    selectionChanged();
}

void HistoryDialog::showCount()
{
    int shown = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        shown += m_list->topLevelItem(i)->isHidden() ? 0 : 1;
    // For example, 12 rows with 5 shown gives "5 van 12 opdrachten", and all 12 shown gives "12
    // opdrachten".
    m_count->setText(shown == m_list->topLevelItemCount()
            ? QStringLiteral("%1 opdrachten").arg(shown)
            : QStringLiteral("%1 van %2 opdrachten").arg(shown).arg(m_list->topLevelItemCount()));
}

bool HistoryDialog::exportTo(const QString& path, QString* error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any earlier file as it was.
    QSaveFile file(path);
    // Failing to open, write or commit all end in the same message, carrying the file's error
    // text.
    if (!file.open(QIODevice::WriteOnly) || file.write(ShownRowsCsv(*m_list)) < 0 || !file.commit()) {
        *error = QStringLiteral("De geschiedenis kon niet worden opgeslagen als %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

void HistoryDialog::exportShown()
{
    const QString path = m_chooseExportFile ? m_chooseExportFile() : QString();
    if (path.isEmpty())
        return;
    QString error;
    if (!exportTo(path, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

const engine::JobOutcome* HistoryDialog::selected() const
{
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    // A selected row that the filter hides counts as no selection, so no button acts on a row the
    // user cannot see.
    if (items.isEmpty() || items.first()->isHidden())
        return nullptr;
    return &m_outcomes.at(items.first()->data(0, OutcomeRole).toLongLong());
}

void HistoryDialog::selectionChanged()
{
    const engine::JobOutcome* o = selected();
    // Reprint needs a kept copy that is still a file on disk.
    m_reprint->setEnabled(o && !o->keptCopy.isEmpty() && QFileInfo(o->keptCopy).isFile());
    // Skip is enabled only for a failed entry that failingNow reports as still failing. Without
    // that callback it stays off.
    m_skip->setEnabled(o && o->result == engine::JobOutcome::Result::Failed && m_actions.failingNow
        && m_actions.failingNow(*o));
    // Open is enabled only for a printed PDF whose file still exists.
    m_open->setEnabled(o && o->result == engine::JobOutcome::Result::Printed && o->targetIsPdf()
        && QFileInfo(o->target).isFile());
    // Without a kept copy it says so.
    m_preview->setEnabled(o != nullptr);
}

void HistoryDialog::run(const std::function<bool(const engine::JobOutcome&, QString*)>& action)
{
    const engine::JobOutcome* o = selected();
    // With nothing selected or no action given, nothing happens and no message appears.
    if (!o || !action)
        return;
    QString error;
    if (!action(*o, &error))
        QMessageBox::warning(this, windowTitle(), error);
    // Re-evaluated afterwards, because the action may have changed what the buttons test, such as
    // the kept copy or the failing state.
    selectionChanged();
}

} // namespace quillmar::ui
