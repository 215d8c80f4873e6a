/*
 * Runs the modal layout designer on a copy of the session's layout, with a field tree, a canvas
 * and a properties panel side by side in one splitter. Edits from the canvas and the panel go
 * through commit(), which turns the difference from m_committed into a LayoutEdit on the undo
 * stack. Undo and redo call restore(), which puts a snapshot back into m_layout and the canvas.
 * The stack's clean state drives the modified mark in the title, and saving marks the stack clean.
 * On closing, done() offers to save and copies the layout back into the session.
 */
#include "ui/designer/ReportDesigner.h"

#include "platform/PrintSpooler.h"
#include "reportjobs/JobText.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportValues.h"
#include "ui/designer/DesignerCanvas.h"
#include "ui/designer/DesignerLocale.h"
#include "ui/designer/ItemPropertiesPanel.h"
#include "ui/designer/PageSetupDialog.h"
#include "ui/designer/ReportPreviewDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace quillmar::ui {

namespace {

// Collects the table's field names as strings; these become the properties panel's master and
// detail field lists.
QStringList fieldNames(const reportjobs::MemTable& table)
{
    QStringList names;
    for (const reportjobs::MemTable::Field& field : table.fields())
        names << reportjobs::JobTextToString(field.name);
    return names;
}

// The field list: fields drag out as "M:NAME" or "D:NAME".
class FieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Rows without a parent are group rows; they give no data, so no drag starts. Only the first
    // selected row is sent, with the bytes that buildFieldList stored.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(DesignerCanvas::FieldMimeType),
            items.first()->data(0, Qt::UserRole).toByteArray());
        return mime;
    }
};

reportjobs::LayoutItem newItem(reportjobs::ItemKind kind, const QString& field)
{
    reportjobs::LayoutItem item;
    item.kind = kind;
    item.field = field;
    item.rect = QRectF(0, 0, 40, 5);
    switch (kind) {
    case reportjobs::ItemKind::Text:
        item.text = QStringLiteral("Tekst");
        break;
    case reportjobs::ItemKind::PageNumber:
        item.text = QStringLiteral("Pagina {page} van {pages}");
        break;
    case reportjobs::ItemKind::Date:
        item.text = QStringLiteral("dd-MM-yyyy");
        item.rect.setWidth(25);
        break;
    case reportjobs::ItemKind::Line:
        item.rect = QRectF(0, 0, 60, 1);
        break;
    case reportjobs::ItemKind::Box:
        item.rect = QRectF(0, 0, 40, 15);
        break;
    case reportjobs::ItemKind::Image:
        item.rect = QRectF(0, 0, 30, 15);
        break;
    default:
        break;
    }
    return item;
}

} // namespace

ReportDesigner::ReportDesigner(reportjobs::DesignSession& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_layout(session.layout)
    , m_file(session.layoutFile)
    , m_undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("ppDesigner1"));
    setLocale(DesignerLocale());
    updateTitle();
    setModal(true);
    setSizeGripEnabled(true);
    resize(1100, 750);

    auto* box = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("designerTools"));
    box->addWidget(tools);

    // Adds a tool bar action with an object name and shortcut, connects it to the lambda, and
    // returns it so undo and redo can be tied to the stack.
    const auto action = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = tools->addAction(text);
        a->setObjectName(name);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action(QStringLiteral("actSave"), QStringLiteral("Opslaan"), QKeySequence::Save, [this] { save(); });
    action(QStringLiteral("actSaveAs"), QStringLiteral("Opslaan als…"), QKeySequence::SaveAs,
        [this] { saveAs(); });
    tools->addSeparator();
    QAction* undo = action(QStringLiteral("actUndo"), QStringLiteral("Ongedaan maken"),
        QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_undo->undo(); });
    QAction* redo = action(QStringLiteral("actRedo"), QStringLiteral("Opnieuw"),
        QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { m_undo->redo(); });
    // This replaces the single shortcut set above, so redo answers both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    // The actions start disabled because the stack only signals when canUndo or canRedo changes,
    // and an empty stack can do neither.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The stack is clean at the step last saved, so undoing back to that step clears the modified
    // mark again.
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { setModified(!clean); });
    tools->addSeparator();
    action(
        QStringLiteral("actPageSetup"), QStringLiteral("Pagina-instelling"), {}, [this] { editPageSetup(); });
    action(QStringLiteral("actPreview"), QStringLiteral("Voorbeeld"), {}, [this] { showPreview(); });
    tools->addSeparator();
    for (reportjobs::ItemKind kind :
        { reportjobs::ItemKind::Text, reportjobs::ItemKind::PageNumber, reportjobs::ItemKind::Date,
            reportjobs::ItemKind::Line, reportjobs::ItemKind::Box, reportjobs::ItemKind::Image }) {
        action(QStringLiteral("actAdd") + reportjobs::ItemKindName(kind), reportjobs::ItemKindCaption(kind),
            {}, [this, kind] { addItem(kind); });
    }
    tools->addSeparator();
    action(QStringLiteral("actDelete"), QStringLiteral("Verwijderen"), {},
        [this] { m_canvas->deleteSelected(); });
    // Each step multiplies or divides the zoom by 1.25, e.g. 1.0 becomes 1.25 and then 1.5625.
    action(QStringLiteral("actZoomIn"), QStringLiteral("Groter"), QKeySequence::ZoomIn,
        [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    action(QStringLiteral("actZoomOut"), QStringLiteral("Kleiner"), QKeySequence::ZoomOut,
        [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    tools->addSeparator();
    action(QStringLiteral("actClose"), QStringLiteral("Sluiten"), {}, [this] { reject(); });

    auto* splitter = new QSplitter(this);
    box->addWidget(splitter, 1);

    m_fields = new FieldTree(splitter);
    m_fields->setObjectName(QStringLiteral("fieldList"));
    m_fields->setHeaderLabels({ QStringLiteral("Veld"), QStringLiteral("Breedte") });
    m_fields->setDragEnabled(true);
    m_fields->setRootIsDecorated(true);
    buildFieldList();
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { addChosenField(item); });

    auto* scroll = new QScrollArea(splitter);
    scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new DesignerCanvas(m_layout, scroll);
    scroll->setWidget(m_canvas);

    m_properties = new ItemPropertiesPanel(fieldNames(session.master), fieldNames(session.detail));
    auto* propertiesScroll = new QScrollArea(splitter);
    propertiesScroll->setObjectName(QStringLiteral("propertiesScroll"));
    propertiesScroll->setWidgetResizable(true);
    propertiesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    propertiesScroll->setWidget(m_properties);
    // The panel is never narrower than its fields need: the canvas gives way instead.
    const int propertiesWidth = m_properties->minimumSizeHint().width()
        + propertiesScroll->verticalScrollBar()->sizeHint().width() + 2 * propertiesScroll->frameWidth();
    propertiesScroll->setMinimumWidth(propertiesWidth);
    // Index 2 is the properties scroll area, which cannot be collapsed; index 1, the canvas, takes
    // all extra width.
    splitter->setCollapsible(2, false);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 220, 650, propertiesWidth });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("designerStatus"));
    m_status->setWordWrap(true);
    box->addWidget(m_status);
    m_status->setText(session.loadError.isEmpty()
            ? session.layoutFile
            : QStringLiteral("%1 kon niet worden gelezen: %2").arg(session.layoutFile, session.loadError));

    connect(m_canvas, &DesignerCanvas::selectionChanged, this, [this] {
        // Undoing the next change selects what is selected now.
        if (m_layout == m_committed.layout) {
            m_committed.band = m_canvas->currentBand();
            m_committed.index = m_canvas->selectedIndex();
        }
        updateProperties();
    });
    connect(m_canvas, &DesignerCanvas::edited, this, [this] {
        // The key includes the canvas's gesture, so edits that share a gesture merge into one undo
        // step.
        commit(QStringLiteral("canvas %1").arg(m_canvas->gesture()));
        m_properties->refresh();
    });
    connect(m_properties, &ItemPropertiesPanel::edited, this, [this] {
        const QString field = m_properties->lastEdited();
        // The key has the form "field band index", so typing into one field of one item merges,
        // while the same field of another item starts a new step. An empty field name gives an
        // empty key, which never merges.
        commit(field.isEmpty() ? QString()
                               : QStringLiteral("%1 %2 %3")
                                     .arg(field)
                                     .arg(static_cast<int>(m_canvas->currentBand()))
                                     .arg(m_canvas->selectedIndex()));
        m_canvas->layoutResized();
    });
    // The first undo step starts from the layout as loaded, with the canvas's initial selection.
    m_committed = state();
    updateProperties();
}

LayoutState ReportDesigner::state() const
{
    return { m_layout, m_canvas->currentBand(), m_canvas->selectedIndex() };
}

void ReportDesigner::commit(const QString& key)
{
    // If nothing differs from the last step, for example after an edit that set the same value, no
    // step is pushed.
    if (m_layout == m_committed.layout)
        return;
    LayoutState now = state();
    // The change is already made, so the command's first redo does nothing. The callback captures
    // this, and the stack is this dialog's child, so both are destroyed together.
    m_undo->push(new LayoutEdit(m_committed, now, key, [this](const LayoutState& s) { restore(s); }));
    m_committed = std::move(now);
}

void ReportDesigner::restore(const LayoutState& state)
{
    // Images stay looked up beside the file last saved to.
    const QString folder = m_layout.folder;
    m_layout = state.layout;
    m_layout.folder = folder;
    // The restored state becomes the base for the next commit, with its folder set the same as
    // m_layout's so that both stay equal.
    m_committed = state;
    m_committed.layout.folder = folder;
    // Restores the band and item that were selected when the snapshot was taken.
    m_canvas->select(state.band, state.index);
    m_canvas->layoutResized();
}

void ReportDesigner::buildFieldList()
{
    // Adds a group row that is only enabled (it cannot be selected or dragged), with one child per
    // field showing its name and size. Each child stores its "M:NAME" or "D:NAME" key as UTF-8.
    const auto group = [this](const QString& caption, const reportjobs::MemTable& table, char prefix) {
        auto* top = new QTreeWidgetItem(m_fields, { caption });
        top->setFlags(Qt::ItemIsEnabled);
        for (const reportjobs::MemTable::Field& field : table.fields()) {
            const QString name = reportjobs::JobTextToString(field.name);
            auto* item = new QTreeWidgetItem(top, { name, QString::number(field.size) });
            item->setData(0, Qt::UserRole, (QChar::fromLatin1(prefix) + QStringLiteral(":") + name).toUtf8());
        }
        top->setExpanded(true);
    };
    group(QStringLiteral("Hoofdvelden"), m_session.master, 'M');
    group(QStringLiteral("Detailvelden"), m_session.detail, 'D');
    // The name column takes the free width, and the width column is sized to fit its numbers.
    m_fields->header()->setStretchLastSection(false);
    m_fields->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_fields->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void ReportDesigner::addChosenField(QTreeWidgetItem* item)
{
    // Group rows have no parent and are ignored.
    if (!item || !item->parent())
        return;
    const QString field = QString::fromUtf8(item->data(0, Qt::UserRole).toByteArray());
    // Reads back the prefix that buildFieldList stored: "M" gives a master field and anything else
    // a detail field. mid(2) drops the prefix and the colon.
    addItem(field.startsWith(u'M') ? reportjobs::ItemKind::MasterField : reportjobs::ItemKind::DetailField,
        field.mid(2));
}

void ReportDesigner::addItem(reportjobs::ItemKind kind, const QString& field)
{
    const reportjobs::BandKind band = m_canvas->currentBand();
    reportjobs::LayoutItem item = newItem(kind, field);
    // Each new item lands below the previous ones of its band, while there is room.
    double y = 0;
    for (const reportjobs::LayoutItem& other : m_layout.band(band).items)
        y = std::max(y, other.rect.bottom());
    // For example, items ending at 5 and 12 in a band 20 high put a new item 5 high at 12 (17
    // fits). In a band 15 high, the new item stays at 0.
    if (y + item.rect.height() <= m_layout.band(band).height)
        item.rect.moveTop(y);
    m_canvas->addItem(band, item);
}

void ReportDesigner::setModified(bool modified)
{
    m_modified = modified;
    updateTitle();
}

void ReportDesigner::updateTitle()
{
    const QString title = QStringLiteral("Rapportontwerp - %1").arg(QFileInfo(m_file).fileName());
    // The title shows only the file name, and " *" marks unsaved changes.
    setWindowTitle(m_modified ? title + QStringLiteral(" *") : title);
}

void ReportDesigner::updateProperties()
{
    const reportjobs::BandKind band = m_canvas->currentBand();
    m_properties->showItem(&m_layout.band(band), band, m_canvas->selectedItem());
}

void ReportDesigner::editPageSetup()
{
    QStringList printers;
    for (const std::string& name : m_session.spooler.printerNames())
        printers << QString::fromStdString(name);
    PageSetupDialog dialog(m_layout.page, printers, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The setup changes only on OK and is then committed as a step with an empty key, so it never
    // merges with another change.
    m_layout.page = dialog.pageSetup();
    m_canvas->layoutResized();
    commit({});
}

void ReportDesigner::showPreview()
{
    // The preview shows the layout as it is now, unsaved changes included, filled from the
    // session's master and detail tables.
    const reportjobs::TableReportValues values(m_session.master, m_session.detail);
    ReportPreviewDialog preview(m_layout, values, this);
    preview.exec();
}

bool ReportDesigner::save()
{
    // This applies only when saving over the session's own file that failed to load, and the
    // question is asked once per dialog. Declining leaves the file untouched.
    if (m_file == m_session.layoutFile && !m_session.loadError.isEmpty() && !m_overwriteConfirmed) {
        const auto answer = QMessageBox::question(this, QApplication::applicationName(),
            QStringLiteral("%1 is geen layout die Quillmar kan lezen:\n%2\n\nWilt u het bestand vervangen "
                           "door deze layout?")
                .arg(m_session.layoutFile, m_session.loadError));
        if (answer != QMessageBox::Yes)
            return false;
        m_overwriteConfirmed = true;
    }
    return writeTo(m_file);
}

bool ReportDesigner::saveAs()
{
    QFileDialog dialog(this, QStringLiteral("Layout opslaan als"), m_file,
        QStringLiteral("Layouts (*.qrl);;Alle bestanden (*)"));
    dialog.setObjectName(QStringLiteral("saveAsDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("qrl"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().constFirst();
    const QString folder = m_layout.folder;
    // The folder is set to the target's folder before writing and restored if writing fails, so a
    // failed save leaves the layout as it was.
    m_layout.folder = QFileInfo(file).absolutePath();
    if (!writeTo(file)) {
        m_layout.folder = folder;
        return false;
    }
    // The file dialog asked before replacing a file, also the one that is no layout.
    m_overwriteConfirmed = true;
    m_file = file;
    updateTitle();
    // Repaints, since images are now looked up beside the new file.
    m_canvas->update();
    return true;
}

bool ReportDesigner::writeTo(const QString& file)
{
    try {
        reportjobs::SaveLayoutFile(m_layout, file);
    } catch (const reportjobs::LayoutError& e) {
        QMessageBox::warning(this, QApplication::applicationName(),
            QStringLiteral("De layout is niet opgeslagen.\n%1").arg(QString::fromStdString(e.what())));
        return false;
    }
    m_status->setText(QStringLiteral("Opgeslagen: %1").arg(file));
    // The step now on top counts as saved, so undoing past it marks the layout modified again.
    m_undo->setClean();
    // cleanChanged does not come when the stack was clean already (a file that was no layout).
    setModified(false);
    return true;
}

void ReportDesigner::done(int result)
{
    // Every way of closing ends here, through the close action, reject or accept. Cancel, or a
    // save that fails or is declined, keeps the dialog open.
    if (m_modified) {
        const auto answer = QMessageBox::question(this, QApplication::applicationName(),
            QStringLiteral("De layout is gewijzigd. Wijzigingen opslaan?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save()))
            return;
    }
    // The job report keeps the layout as the designer leaves it.
    m_layout.folder = m_session.layout.folder;
    m_session.layout = m_layout;
    QDialog::done(result);
}

} // namespace quillmar::ui
