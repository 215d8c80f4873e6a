#include "ui/HistoryDialog.h"

#include "core/StateWords.h"
#include "engine/JobHistory.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidgetItem* itemFor(const JobOutcome& o)
{
    // A file that kept failing is one entry; how often it failed goes with its last reason.
    const QString reason
        = o.attempts > 1 ? QStringLiteral("%1 (%2 pogingen)").arg(o.reason).arg(o.attempts) : o.reason;
    auto* item = new QTreeWidgetItem({ o.time.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")),
        QString::number(o.slot), o.file, ResultWords(o.result), o.target, reason });
    const QString tip = reason.isEmpty() ? o.target : o.target + QLatin1Char('\n') + reason;
    for (int column = 0; column < item->columnCount(); ++column)
        item->setToolTip(column, tip);
    return item;
}

} // namespace

HistoryDialog::HistoryDialog(JobHistory& history, Actions actions, QWidget* parent)
    : QDialog(parent)
    , m_actions(std::move(actions))
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(QStringLiteral("Geschiedenis"));
    resize(720, 380);

    m_list->setObjectName(QStringLiteral("HistoryList"));
    m_list->setHeaderLabels({ QStringLiteral("Tijd"), QStringLiteral("Spooler"), QStringLiteral("Bestand"),
        QStringLiteral("Resultaat"), QStringLiteral("Printer of PDF-bestand"), QStringLiteral("Melding") });
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(this);
    m_reprint = buttons->addButton(QStringLiteral("Opnieuw afdrukken"), QDialogButtonBox::ActionRole);
    m_skip = buttons->addButton(QStringLiteral("Overslaan"), QDialogButtonBox::ActionRole);
    m_open = buttons->addButton(QStringLiteral("Openen"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("Sluiten"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_reprint, &QPushButton::clicked, this, [this] { run(m_actions.reprint); });
    connect(m_skip, &QPushButton::clicked, this, [this] { run(m_actions.skip); });
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (const JobOutcome* o = selected(); o && m_actions.open)
            m_actions.open(o->target);
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    showOutcomes(history.load());
    connect(&history, &JobHistory::appended, this, [this](const JobOutcome& o) { prepend(o); });
    selectionChanged();
}

void HistoryDialog::showOutcomes(const QList<JobOutcome>& outcomes)
{
    m_outcomes = outcomes;
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    for (const JobOutcome& o : outcomes)
        items.append(itemFor(o));
    m_list->addTopLevelItems(items);
}

void HistoryDialog::prepend(const JobOutcome& outcome)
{
    m_outcomes.prepend(outcome);
    m_list->insertTopLevelItem(0, itemFor(outcome));
    selectionChanged();
}

const JobOutcome* HistoryDialog::selected() const
{
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int i = m_list->indexOfTopLevelItem(items.first());
    return i >= 0 && i < m_outcomes.size() ? &m_outcomes.at(i) : nullptr;
}

void HistoryDialog::selectionChanged()
{
    const JobOutcome* o = selected();
    m_reprint->setEnabled(o && !o->keptCopy.isEmpty() && QFileInfo(o->keptCopy).isFile());
    m_skip->setEnabled(
        o && o->result == JobOutcome::Result::Failed && m_actions.failingNow && m_actions.failingNow(*o));
    m_open->setEnabled(
        o && o->result == JobOutcome::Result::Printed && o->targetIsPdf() && QFileInfo(o->target).isFile());
}

void HistoryDialog::run(const std::function<bool(const JobOutcome&, QString*)>& action)
{
    const JobOutcome* o = selected();
    if (!o || !action)
        return;
    QString error;
    if (!action(*o, &error))
        QMessageBox::warning(this, windowTitle(), error);
    selectionChanged();
}
