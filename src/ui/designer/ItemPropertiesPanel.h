#pragma once

#include "reportjobs/ReportLayout.h"

#include <QFormLayout>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillmar::ui {

// The properties of the selected item (kind, position and size, text or field, font,
// alignment, pen) or, without a selected item, of the current band (its height). Edits go
// straight into the layout; edited() tells the designer.
class ItemPropertiesPanel : public QWidget
{
    Q_OBJECT
public:
    ItemPropertiesPanel(QStringList masterFields, QStringList detailFields, QWidget* parent = nullptr);

    // Shows an item (item may be null: then the band's own properties).
    void showItem(reportjobs::LayoutBand* band, reportjobs::BandKind kind, reportjobs::LayoutItem* item);
    // Shows the values again after the item changed elsewhere (moved with the mouse).
    void refresh();
    // As wide as the widest row of any kind of item, so that the panel keeps its width
    // whichever item is selected.
    QSize minimumSizeHint() const override;
    // The name of the field that made the last edit ("itemX", "itemFont" ...).
    QString lastEdited() const { return m_lastEdited; }

Q_SIGNALS:
    void edited();

private:
    void apply();
    void setRowVisible(QWidget* field, bool visible);
    template <typename Widget> Widget* addRow(const QString& label, Widget* field)
    {
        m_form->addRow(label, field);
        return field;
    }

    QStringList m_masterFields;
    QStringList m_detailFields;
    reportjobs::LayoutBand* m_band = nullptr;
    reportjobs::LayoutItem* m_item = nullptr;
    reportjobs::BandKind m_kind = reportjobs::BandKind::Detail;
    bool m_updating = false;
    QString m_lastEdited;

    QFormLayout* m_form;
    QLabel* m_title;
    QDoubleSpinBox* m_bandHeight;
    QDoubleSpinBox* m_x;
    QDoubleSpinBox* m_y;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QLineEdit* m_text;
    QComboBox* m_field;
    QWidget* m_imageRow;
    QLineEdit* m_image;
    QPushButton* m_browseImage;
    QFontComboBox* m_font;
    QDoubleSpinBox* m_fontSize;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QComboBox* m_align;
    QComboBox* m_valign;
    QCheckBox* m_wrap;
    QDoubleSpinBox* m_pen;
};

} // namespace quillmar::ui
