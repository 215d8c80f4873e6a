/*
 * Builds a form for editing the item, or the band height, passed to showItem, and keeps that form
 * and its target in step. refresh copies the target's values into the widgets with m_updating set,
 * so their change signals do not write back. apply, connected to each editing widget's change
 * signal, writes the values back through the same pointers and emits edited. The panel holds the
 * pointers given to showItem and writes through them until the next showItem. m_lastEdited records
 * the object name of the widget behind the last edit.
 */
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

#include <algorithm>

namespace quillmar::ui {

namespace {

// Returns the same pointer with its own type, so creating, naming and adding a row chain in one
// expression. The names set here are the values m_lastEdited takes.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// One decimal place and a 0.5 step, the same as DesignerCanvas::Grid, with an mm suffix.
QDoubleSpinBox* lengthBox(QWidget* parent, double min, double max, const char* name)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// Lists the item kinds that carry text, font and alignment rows. Every other kind hides those
// rows.
bool showsText(reportjobs::ItemKind kind)
{
    return kind == reportjobs::ItemKind::Text || kind == reportjobs::ItemKind::MasterField
        || kind == reportjobs::ItemKind::DetailField || kind == reportjobs::ItemKind::PageNumber
        || kind == reportjobs::ItemKind::Date;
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

    // Positions allow -4000 to 4000 mm and sizes 0 to 4000 mm, matching the canvas's MaxPosition
    // limit.
    m_bandHeight = addRow(QStringLiteral("Hoogte band"), lengthBox(this, 0, 4000, "bandHeight"));
    m_x = addRow(QStringLiteral("Links"), lengthBox(this, -4000, 4000, "itemX"));
    m_y = addRow(QStringLiteral("Boven"), lengthBox(this, -4000, 4000, "itemY"));
    m_width = addRow(QStringLiteral("Breedte"), lengthBox(this, 0, 4000, "itemWidth"));
    m_height = addRow(QStringLiteral("Hoogte"), lengthBox(this, 0, 4000, "itemHeight"));

    m_text = addRow(QStringLiteral("Tekst"), named(new QLineEdit(this), "itemText"));
    m_field = addRow(QStringLiteral("Veld"), named(new QComboBox(this), "itemField"));
    // The combo is editable, so a field name missing from the list can still be typed.
    m_field->setEditable(true);

    m_imageRow = new QWidget(this);
    auto* imageLayout = new QHBoxLayout(m_imageRow);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    m_image = named(new QLineEdit(m_imageRow), "itemImage");
    m_browseImage = new QPushButton(QStringLiteral("…"), m_imageRow);
    imageLayout->addWidget(m_image);
    imageLayout->addWidget(m_browseImage);
    addRow(QStringLiteral("Afbeelding"), m_imageRow);

    m_font = addRow(QStringLiteral("Lettertype"), named(new QFontComboBox(this), "itemFont"));
    m_fontSize = addRow(QStringLiteral("Grootte"), named(new QDoubleSpinBox(this), "itemFontSize"));
    m_fontSize->setRange(1, 1000);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_bold = addRow({}, named(new QCheckBox(QStringLiteral("Vet"), this), "itemBold"));
    m_italic = addRow({}, named(new QCheckBox(QStringLiteral("Cursief"), this), "itemItalic"));
    m_underline = addRow({}, named(new QCheckBox(QStringLiteral("Onderstreept"), this), "itemUnderline"));
    m_align = addRow(QStringLiteral("Uitlijning"), named(new QComboBox(this), "itemAlign"));
    m_align->addItems({ QStringLiteral("Links"), QStringLiteral("Midden"), QStringLiteral("Rechts") });
    m_valign = addRow(QStringLiteral("Verticaal"), named(new QComboBox(this), "itemVerticalAlign"));
    m_valign->addItems({ QStringLiteral("Boven"), QStringLiteral("Midden"), QStringLiteral("Onder") });
    m_wrap = addRow({}, named(new QCheckBox(QStringLiteral("Tekst afbreken"), this), "itemWrap"));
    // Pen width runs from 0 to 100 mm with two decimals and a 0.1 step.
    m_pen = addRow(QStringLiteral("Lijndikte"), lengthBox(this, 0, 100, "itemPen"));
    m_pen->setDecimals(2);
    m_pen->setSingleStep(0.1);

    // Every editing widget routes to apply. The line edits use textEdited, which fires only on
    // user edits, not on refresh's setText. The field combo's currentTextChanged also fires on
    // programmatic changes and is held back by m_updating.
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
        // Ignores the font changes that refresh makes and any change while no item is shown.
        if (m_updating || !m_item)
            return;
        // This lambda slot does not go through apply, so the combo's name is recorded here
        // directly.
        m_lastEdited = m_font->objectName();
        m_item->font.family = font.family();
        Q_EMIT edited();
    });
    connect(m_browseImage, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Afbeelding kiezen"),
            QString(), QStringLiteral("Afbeeldingen (*.png *.jpg *.jpeg *.bmp)"));
        if (file.isEmpty())
            return;
        // setText does not emit textEdited, so apply is called by hand.
        m_image->setText(file);
        apply();
    });
    // Starts with no target: the title is empty and every editing row is hidden.
    showItem(nullptr, reportjobs::BandKind::Detail, nullptr);
}

// The width is that of the widest row: each present widget adds the larger of its sizeHint and
// minimumSizeHint, plus one spacing. Hidden rows are counted too, so the width does not change
// when rows are shown or hidden. The height comes from QWidget.
QSize ItemPropertiesPanel::minimumSizeHint() const
{
    // A negative spacing value counts as 0.
    const int spacing = std::max(m_form->horizontalSpacing(), 0);
    int width = 0;
    for (int row = 0; row < m_form->rowCount(); ++row) {
        int rowWidth = 0;
        for (const auto role :
            { QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole }) {
            if (const QLayoutItem* item = m_form->itemAt(row, role); item && item->widget())
                rowWidth
                    += std::max(item->widget()->sizeHint().width(), item->widget()->minimumSizeHint().width())
                    + spacing;
        }
        width = std::max(width, rowWidth);
    }
    const QMargins margins = m_form->contentsMargins();
    return { width + margins.left() + margins.right(), QWidget::minimumSizeHint().height() };
}

// The row's label is hidden and shown together with its field.
void ItemPropertiesPanel::setRowVisible(QWidget* field, bool visible)
{
    field->setVisible(visible);
    if (QWidget* label = m_form->labelForField(field))
        label->setVisible(visible);
}

void ItemPropertiesPanel::showItem(
    reportjobs::LayoutBand* band, reportjobs::BandKind kind, reportjobs::LayoutItem* item)
{
    m_band = band;
    m_kind = kind;
    m_item = item;
    refresh();
}

void ItemPropertiesPanel::refresh()
{
    // m_updating stays set for the whole refresh, so each setValue and setChecked below returns
    // from apply at once.
    m_updating = true;
    const bool hasItem = m_item != nullptr;
    const reportjobs::ItemKind kind = hasItem ? m_item->kind : reportjobs::ItemKind::Text;
    // The title is the item kind's caption, or "Band: " plus the band caption when only a band is
    // given, or empty when neither is given.
    m_title->setText(hasItem ? reportjobs::ItemKindCaption(kind)
            : m_band         ? QStringLiteral("Band: %1").arg(reportjobs::BandKindCaption(m_kind))
                             : QString());
    // The band-height row shows only for a band without an item.
    setRowVisible(m_bandHeight, !hasItem && m_band);
    if (m_band)
        m_bandHeight->setValue(m_band->height);
    for (QWidget* w : { m_x, m_y, m_width, m_height })
        setRowVisible(w, hasItem);
    const bool text = hasItem && showsText(kind);
    const bool field
        = hasItem && (kind == reportjobs::ItemKind::MasterField || kind == reportjobs::ItemKind::DetailField);
    // Field items edit their name in the combo instead of the text line.
    setRowVisible(m_text, text && !field);
    setRowVisible(m_field, field);
    setRowVisible(m_imageRow, hasItem && kind == reportjobs::ItemKind::Image);
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_font, m_fontSize, m_bold, m_italic, m_underline, m_align, m_valign, m_wrap })
        setRowVisible(w, text);
    setRowVisible(
        m_pen, hasItem && (kind == reportjobs::ItemKind::Line || kind == reportjobs::ItemKind::Box));
    if (hasItem) {
        const reportjobs::LayoutItem& item = *m_item;
        m_x->setValue(item.rect.x());
        m_y->setValue(item.rect.y());
        m_width->setValue(item.rect.width());
        m_height->setValue(item.rect.height());
        m_text->setText(item.text);
        // The combo is refilled for each item with the list for its kind. setCurrentText on the
        // editable combo shows the name even if it is not in the list.
        m_field->clear();
        m_field->addItems(kind == reportjobs::ItemKind::MasterField ? m_masterFields : m_detailFields);
        m_field->setCurrentText(item.field);
        m_image->setText(item.image);
        // setCurrentFont may settle on a substitute family, so the edit text is then set to the
        // family exactly as written in the layout.
        m_font->setCurrentFont(QFont(item.font.family));
        if (m_font->isEditable())
            m_font->setEditText(item.font.family);
        m_fontSize->setValue(item.font.size);
        m_bold->setChecked(item.font.bold);
        m_italic->setChecked(item.font.italic);
        m_underline->setChecked(item.font.underline);
        // The enum casts here and in apply rely on the combo entries matching the enum order:
        // left, centre, right and top, middle, bottom.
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
    // The sender's object name is empty when apply runs without a signal or from a widget left
    // unnamed.
    m_lastEdited = sender() ? sender()->objectName() : QString();
    if (!m_item) {
        // With no item, only the band height is written. edited is emitted even when there is no
        // band.
        if (m_band)
            m_band->height = m_bandHeight->value();
        Q_EMIT edited();
        return;
    }
    reportjobs::LayoutItem& item = *m_item;
    // The rectangle is rebuilt from all four boxes whichever one changed.
    item.rect = QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value());
    // Only one content value is written per kind: the field name, the image path or the text.
    if (item.kind == reportjobs::ItemKind::MasterField || item.kind == reportjobs::ItemKind::DetailField)
        item.field = m_field->currentText();
    else if (item.kind == reportjobs::ItemKind::Image)
        item.image = m_image->text();
    else if (showsText(item.kind))
        item.text = m_text->text();
    // The font family is not written here; only the font combo's own handler changes it.
    if (showsText(item.kind)) {
        item.font.size = m_fontSize->value();
        item.font.bold = m_bold->isChecked();
        item.font.italic = m_italic->isChecked();
        item.font.underline = m_underline->isChecked();
        item.align = static_cast<reportjobs::HorizontalAlignment>(m_align->currentIndex());
        item.valign = static_cast<reportjobs::VerticalAlignment>(m_valign->currentIndex());
        item.wordWrap = m_wrap->isChecked();
    }
    if (item.kind == reportjobs::ItemKind::Line || item.kind == reportjobs::ItemKind::Box)
        item.penWidth = m_pen->value();
    // edited is emitted on each call, even when the values written equal the old ones.
    Q_EMIT edited();
}

} // namespace quillmar::ui
