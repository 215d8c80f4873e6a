#include "ui/designer/ItemPropertiesPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QDoubleSpinBox* lengthBox(QWidget* parent, double min, double max, const QString& name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

bool showsText(ItemKind kind)
{
    return kind == ItemKind::Text || kind == ItemKind::MasterField || kind == ItemKind::DetailField
        || kind == ItemKind::PageNumber || kind == ItemKind::Date;
}

} // namespace

ItemPropertiesPanel::ItemPropertiesPanel(QStringList masterFields, QStringList detailFields, QWidget* parent)
    : QWidget(parent)
    , m_masterFields(std::move(masterFields))
    , m_detailFields(std::move(detailFields))
{
    setObjectName(QStringLiteral("itemProperties"));
    m_form = new QFormLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("propertiesTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_form->addRow(m_title);

    m_bandHeight = lengthBox(this, 0, 4000, QStringLiteral("bandHeight"));
    m_form->addRow(QStringLiteral("Hoogte band"), m_bandHeight);
    m_x = lengthBox(this, -4000, 4000, QStringLiteral("itemX"));
    m_y = lengthBox(this, -4000, 4000, QStringLiteral("itemY"));
    m_width = lengthBox(this, 0, 4000, QStringLiteral("itemWidth"));
    m_height = lengthBox(this, 0, 4000, QStringLiteral("itemHeight"));
    m_form->addRow(QStringLiteral("Links"), m_x);
    m_form->addRow(QStringLiteral("Boven"), m_y);
    m_form->addRow(QStringLiteral("Breedte"), m_width);
    m_form->addRow(QStringLiteral("Hoogte"), m_height);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("itemText"));
    m_form->addRow(QStringLiteral("Tekst"), m_text);
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("itemField"));
    m_field->setEditable(true);
    m_form->addRow(QStringLiteral("Veld"), m_field);

    m_imageRow = new QWidget(this);
    auto* imageLayout = new QHBoxLayout(m_imageRow);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    m_image = new QLineEdit(m_imageRow);
    m_image->setObjectName(QStringLiteral("itemImage"));
    m_browseImage = new QPushButton(QStringLiteral("…"), m_imageRow);
    imageLayout->addWidget(m_image);
    imageLayout->addWidget(m_browseImage);
    m_form->addRow(QStringLiteral("Afbeelding"), m_imageRow);

    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("itemFont"));
    m_form->addRow(QStringLiteral("Lettertype"), m_font);
    m_fontSize = new QDoubleSpinBox(this);
    m_fontSize->setObjectName(QStringLiteral("itemFontSize"));
    m_fontSize->setRange(1, 1000);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_form->addRow(QStringLiteral("Grootte"), m_fontSize);
    m_bold = new QCheckBox(QStringLiteral("Vet"), this);
    m_italic = new QCheckBox(QStringLiteral("Cursief"), this);
    m_underline = new QCheckBox(QStringLiteral("Onderstreept"), this);
    m_bold->setObjectName(QStringLiteral("itemBold"));
    m_italic->setObjectName(QStringLiteral("itemItalic"));
    m_underline->setObjectName(QStringLiteral("itemUnderline"));
    m_form->addRow(QString(), m_bold);
    m_form->addRow(QString(), m_italic);
    m_form->addRow(QString(), m_underline);
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("itemAlign"));
    m_align->addItems({ QStringLiteral("Links"), QStringLiteral("Midden"), QStringLiteral("Rechts") });
    m_form->addRow(QStringLiteral("Uitlijning"), m_align);
    m_valign = new QComboBox(this);
    m_valign->setObjectName(QStringLiteral("itemVerticalAlign"));
    m_valign->addItems({ QStringLiteral("Boven"), QStringLiteral("Midden"), QStringLiteral("Onder") });
    m_form->addRow(QStringLiteral("Verticaal"), m_valign);
    m_wrap = new QCheckBox(QStringLiteral("Tekst afbreken"), this);
    m_wrap->setObjectName(QStringLiteral("itemWrap"));
    m_form->addRow(QString(), m_wrap);
    m_pen = lengthBox(this, 0, 100, QStringLiteral("itemPen"));
    m_pen->setDecimals(2);
    m_pen->setSingleStep(0.1);
    m_form->addRow(QStringLiteral("Lijndikte"), m_pen);

    for (QDoubleSpinBox* box : { m_bandHeight, m_x, m_y, m_width, m_height, m_fontSize, m_pen })
        connect(box, &QDoubleSpinBox::valueChanged, this, &ItemPropertiesPanel::apply);
    for (QCheckBox* box : { m_bold, m_italic, m_underline, m_wrap })
        connect(box, &QCheckBox::toggled, this, &ItemPropertiesPanel::apply);
    for (QComboBox* box : { m_align, m_valign })
        connect(box, &QComboBox::currentIndexChanged, this, &ItemPropertiesPanel::apply);
    connect(m_field, &QComboBox::currentTextChanged, this, &ItemPropertiesPanel::apply);
    connect(m_text, &QLineEdit::textEdited, this, &ItemPropertiesPanel::apply);
    connect(m_image, &QLineEdit::textEdited, this, &ItemPropertiesPanel::apply);
    // The family is taken only when the user picks one: a family this system lacks (Arial
    // on Linux) stays as written in the layout.
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (m_updating || !m_item)
            return;
        m_item->font.family = font.family();
        Q_EMIT edited();
    });
    connect(m_browseImage, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Afbeelding kiezen"),
            QString(), QStringLiteral("Afbeeldingen (*.png *.jpg *.jpeg *.bmp)"));
        if (file.isEmpty())
            return;
        m_image->setText(file);
        apply();
    });
    showItem(nullptr, BandKind::Detail, nullptr);
}

void ItemPropertiesPanel::setRowVisible(QWidget* field, bool visible)
{
    field->setVisible(visible);
    if (QWidget* label = m_form->labelForField(field))
        label->setVisible(visible);
}

void ItemPropertiesPanel::showItem(LayoutBand* band, BandKind kind, LayoutItem* item)
{
    m_band = band;
    m_kind = kind;
    m_item = item;
    refresh();
}

void ItemPropertiesPanel::refresh()
{
    m_updating = true;
    const bool hasItem = m_item != nullptr;
    const ItemKind kind = hasItem ? m_item->kind : ItemKind::Text;
    m_title->setText(hasItem ? ItemKindCaption(kind)
            : m_band         ? QStringLiteral("Band: %1").arg(BandKindCaption(m_kind))
                             : QString());
    setRowVisible(m_bandHeight, !hasItem && m_band);
    if (m_band)
        m_bandHeight->setValue(m_band->height);
    for (QWidget* w : { m_x, m_y, m_width, m_height })
        setRowVisible(w, hasItem);
    const bool text = hasItem && showsText(kind);
    const bool field = hasItem && (kind == ItemKind::MasterField || kind == ItemKind::DetailField);
    setRowVisible(m_text, text && !field);
    setRowVisible(m_field, field);
    setRowVisible(m_imageRow, hasItem && kind == ItemKind::Image);
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_font, m_fontSize, m_bold, m_italic, m_underline, m_align, m_valign, m_wrap })
        setRowVisible(w, text);
    setRowVisible(m_pen, hasItem && (kind == ItemKind::Line || kind == ItemKind::Box));
    if (hasItem) {
        const LayoutItem& item = *m_item;
        m_x->setValue(item.rect.x());
        m_y->setValue(item.rect.y());
        m_width->setValue(item.rect.width());
        m_height->setValue(item.rect.height());
        m_text->setText(item.text);
        m_field->clear();
        m_field->addItems(kind == ItemKind::MasterField ? m_masterFields : m_detailFields);
        m_field->setCurrentText(item.field);
        m_image->setText(item.image);
        m_font->setCurrentFont(QFont(item.font.family));
        if (m_font->isEditable())
            m_font->setEditText(item.font.family);
        m_fontSize->setValue(item.font.size);
        m_bold->setChecked(item.font.bold);
        m_italic->setChecked(item.font.italic);
        m_underline->setChecked(item.font.underline);
        m_align->setCurrentIndex(static_cast<int>(item.align));
        m_valign->setCurrentIndex(static_cast<int>(item.valign));
        m_wrap->setChecked(item.wordWrap);
        m_pen->setValue(item.penWidth);
    }
    m_updating = false;
}

void ItemPropertiesPanel::apply()
{
    if (m_updating)
        return;
    if (!m_item) {
        if (m_band)
            m_band->height = m_bandHeight->value();
        Q_EMIT edited();
        return;
    }
    LayoutItem& item = *m_item;
    item.rect = QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value());
    if (item.kind == ItemKind::MasterField || item.kind == ItemKind::DetailField)
        item.field = m_field->currentText();
    else if (item.kind == ItemKind::Image)
        item.image = m_image->text();
    else if (showsText(item.kind))
        item.text = m_text->text();
    if (showsText(item.kind)) {
        item.font.size = m_fontSize->value();
        item.font.bold = m_bold->isChecked();
        item.font.italic = m_italic->isChecked();
        item.font.underline = m_underline->isChecked();
        item.align = static_cast<HorizontalAlignment>(m_align->currentIndex());
        item.valign = static_cast<VerticalAlignment>(m_valign->currentIndex());
        item.wordWrap = m_wrap->isChecked();
    }
    if (item.kind == ItemKind::Line || item.kind == ItemKind::Box)
        item.penWidth = m_pen->value();
    Q_EMIT edited();
}
