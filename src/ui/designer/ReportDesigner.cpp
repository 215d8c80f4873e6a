#include "ui/designer/ReportDesigner.h"

#include "platform/PrintSpooler.h"
#include "reportjobs/JobText.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportValues.h"
#include "ui/designer/DesignerCanvas.h"
#include "ui/designer/ItemPropertiesPanel.h"
#include "ui/designer/PageSetupDialog.h"
#include "ui/designer/ReportPreviewDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QStringList fieldNames(const MemTable& table)
{
    QStringList names;
    for (const MemTable::Field& field : table.fields())
        names << JobTextToString(field.name);
    return names;
}

// The field list: fields drag out as "M:NAME" or "D:NAME".
class FieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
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

LayoutItem newItem(ItemKind kind, const QString& field)
{
    LayoutItem item;
    item.kind = kind;
    item.field = field;
    item.rect = QRectF(0, 0, 40, 5);
    switch (kind) {
    case ItemKind::Text:
        item.text = QStringLiteral("Tekst");
        break;
    case ItemKind::PageNumber:
        item.text = QStringLiteral("Pagina {page} van {pages}");
        break;
    case ItemKind::Date:
        item.text = QStringLiteral("dd-MM-yyyy");
        item.rect.setWidth(25);
        break;
    case ItemKind::Line:
        item.rect = QRectF(0, 0, 60, 1);
        break;
    case ItemKind::Box:
        item.rect = QRectF(0, 0, 40, 15);
        break;
    case ItemKind::Image:
        item.rect = QRectF(0, 0, 30, 15);
        break;
    default:
        break;
    }
    return item;
}

} // namespace

ReportDesigner::ReportDesigner(DesignSession& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_layout(session.layout)
{
    setObjectName(QStringLiteral("ppDesigner1"));
    setWindowTitle(QStringLiteral("Rapportontwerp - %1").arg(QFileInfo(session.layoutFile).fileName()));
    setModal(true);
    setSizeGripEnabled(true);
    resize(1100, 750);

    auto* box = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("designerTools"));
    box->addWidget(tools);

    const auto action = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = tools->addAction(text);
        a->setObjectName(name);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action(QStringLiteral("actSave"), QStringLiteral("Opslaan"), QKeySequence::Save, [this] { save(); });
    action(
        QStringLiteral("actPageSetup"), QStringLiteral("Pagina-instelling"), {}, [this] { editPageSetup(); });
    action(QStringLiteral("actPreview"), QStringLiteral("Voorbeeld"), {}, [this] { showPreview(); });
    tools->addSeparator();
    for (ItemKind kind : { ItemKind::Text, ItemKind::PageNumber, ItemKind::Date, ItemKind::Line,
             ItemKind::Box, ItemKind::Image }) {
        action(QStringLiteral("actAdd") + ItemKindName(kind), ItemKindCaption(kind), {},
            [this, kind] { addItem(kind); });
    }
    tools->addSeparator();
    action(QStringLiteral("actDelete"), QStringLiteral("Verwijderen"), {},
        [this] { m_canvas->deleteSelected(); });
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
    propertiesScroll->setWidgetResizable(true);
    propertiesScroll->setWidget(m_properties);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 220, 650, 280 });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("designerStatus"));
    m_status->setWordWrap(true);
    box->addWidget(m_status);
    m_status->setText(session.loadError.isEmpty()
            ? session.layoutFile
            : QStringLiteral("%1 kon niet worden gelezen: %2").arg(session.layoutFile, session.loadError));

    connect(m_canvas, &DesignerCanvas::selectionChanged, this, &ReportDesigner::updateProperties);
    connect(m_canvas, &DesignerCanvas::edited, this, [this] {
        setModified(true);
        m_properties->refresh();
    });
    connect(m_properties, &ItemPropertiesPanel::edited, this, [this] {
        setModified(true);
        m_canvas->layoutResized();
    });
    updateProperties();
}

void ReportDesigner::buildFieldList()
{
    const auto group = [this](const QString& caption, const MemTable& table, char prefix) {
        auto* top = new QTreeWidgetItem(m_fields, { caption });
        top->setFlags(Qt::ItemIsEnabled);
        for (const MemTable::Field& field : table.fields()) {
            const QString name = JobTextToString(field.name);
            auto* item = new QTreeWidgetItem(top, { name, QString::number(field.size) });
            item->setData(0, Qt::UserRole, (QChar::fromLatin1(prefix) + QStringLiteral(":") + name).toUtf8());
        }
        top->setExpanded(true);
    };
    group(QStringLiteral("Hoofdvelden"), m_session.master, 'M');
    group(QStringLiteral("Detailvelden"), m_session.detail, 'D');
    m_fields->header()->setStretchLastSection(false);
    m_fields->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_fields->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void ReportDesigner::addChosenField(QTreeWidgetItem* item)
{
    if (!item || !item->parent())
        return;
    const QString field = QString::fromUtf8(item->data(0, Qt::UserRole).toByteArray());
    addItem(field.startsWith(u'M') ? ItemKind::MasterField : ItemKind::DetailField, field.mid(2));
}

void ReportDesigner::addItem(ItemKind kind, const QString& field)
{
    const BandKind band = m_canvas->currentBand();
    LayoutItem item = newItem(kind, field);
    // Each new item lands below the previous ones of its band, while there is room.
    double y = 0;
    for (const LayoutItem& other : m_layout.band(band).items)
        y = std::max(y, other.rect.bottom());
    if (y + item.rect.height() <= m_layout.band(band).height)
        item.rect.moveTop(y);
    m_canvas->addItem(band, item);
}

void ReportDesigner::setModified(bool modified)
{
    m_modified = modified;
    const QString title
        = QStringLiteral("Rapportontwerp - %1").arg(QFileInfo(m_session.layoutFile).fileName());
    setWindowTitle(modified ? title + QStringLiteral(" *") : title);
}

void ReportDesigner::updateProperties()
{
    const BandKind band = m_canvas->currentBand();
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
    m_layout.page = dialog.pageSetup();
    m_canvas->layoutResized();
    setModified(true);
}

void ReportDesigner::showPreview()
{
    const TableReportValues values(m_session.master, m_session.detail);
    ReportPreviewDialog preview(m_layout, values, this);
    preview.exec();
}

bool ReportDesigner::save()
{
    if (!m_session.loadError.isEmpty() && !m_overwriteConfirmed) {
        const auto answer = QMessageBox::question(this, QApplication::applicationName(),
            QStringLiteral("%1 is geen layout die Quillmar kan lezen:\n%2\n\nWilt u het bestand vervangen "
                           "door deze layout?")
                .arg(m_session.layoutFile, m_session.loadError));
        if (answer != QMessageBox::Yes)
            return false;
        m_overwriteConfirmed = true;
    }
    try {
        SaveLayoutFile(m_layout, m_session.layoutFile);
    } catch (const LayoutError& e) {
        QMessageBox::warning(this, QApplication::applicationName(),
            QStringLiteral("De layout is niet opgeslagen.\n%1").arg(QString::fromStdString(e.what())));
        return false;
    }
    m_status->setText(QStringLiteral("Opgeslagen: %1").arg(m_session.layoutFile));
    setModified(false);
    return true;
}

void ReportDesigner::done(int result)
{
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
