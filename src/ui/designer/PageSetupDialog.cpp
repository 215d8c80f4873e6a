/*
 * Edits a layout's page setup in a form with a paper combo whose entries carry their size in
 * millimetres, width and height boxes, portrait or landscape, four margins and an editable printer
 * name. Choosing a listed paper copies its size into the boxes, while the last entry stands for a
 * custom size and leaves them alone. pageSetup() builds the result from the widgets whenever it is
 * called. OK closes the dialog only while that result leaves a printable area.
 */
#include "ui/designer/PageSetupDialog.h"

#include "ui/designer/DesignerLocale.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageSize>
#include <QRadioButton>

namespace quillmar::ui {

namespace {

// These are the papers offered by name; each entry's data is its size in millimetres, which
// paperChosen reads.
constexpr QPageSize::PageSizeId Papers[] = { QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
    QPageSize::Legal, QPageSize::Executive };

// The range is set before the value, so the value is clamped to this range and not to the spin
// box's default one.
QDoubleSpinBox* mmBox(QWidget* parent, double min, double max, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(min, max);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(
    const reportjobs::LayoutPageSetup& page, const QStringList& printers, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pageSetupDialog"));
    setLocale(DesignerLocale());
    setWindowTitle(QStringLiteral("Pagina-instelling"));
    auto* form = new QFormLayout(this);

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paper"));
    for (QPageSize::PageSizeId id : Papers) {
        const QPageSize size(id);
        m_paper->addItem(size.name(), size.size(QPageSize::Millimeter));
    }
    // The custom entry has no data, so its size converts to an empty QSizeF and paperChosen leaves
    // the boxes alone.
    m_paper->addItem(QStringLiteral("Eigen formaat"));
    form->addRow(QStringLiteral("Papier"), m_paper);
    m_width = mmBox(this, 10, 5000, page.size.width());
    m_height = mmBox(this, 10, 5000, page.size.height());
    m_width->setObjectName(QStringLiteral("paperWidth"));
    m_height->setObjectName(QStringLiteral("paperHeight"));
    form->addRow(QStringLiteral("Breedte"), m_width);
    form->addRow(QStringLiteral("Hoogte"), m_height);
    // The stored name is matched case-insensitively, and an unknown name selects the custom entry.
    // This runs before the connect, so the layout's own width and height are not overwritten by
    // the selected paper's size.
    const int known = m_paper->findText(page.paper, Qt::MatchFixedString);
    m_paper->setCurrentIndex(known >= 0 ? known : m_paper->count() - 1);
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);

    auto* orientation = new QWidget(this);
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->setContentsMargins(0, 0, 0, 0);
    m_portrait = new QRadioButton(QStringLiteral("Staand"), orientation);
    m_landscape = new QRadioButton(QStringLiteral("Liggend"), orientation);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    form->addRow(QStringLiteral("Afdrukstand"), orientation);

    // Margins go in the order left, top, right, bottom, the same order in which pageSetup() reads
    // m_margins back.
    const double margins[4]
        = { page.margins.left(), page.margins.top(), page.margins.right(), page.margins.bottom() };
    const char* names[4] = { "Marge links", "Marge boven", "Marge rechts", "Marge onder" };
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = mmBox(this, 0, 1000, margins[i]);
        form->addRow(QString::fromUtf8(names[i]), m_margins[i]);
    }

    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("layoutPrinter"));
    m_printer->setEditable(true);
    // An empty first entry lets the user choose no printer. On an editable combo, setCurrentText
    // shows even a name that is not in the list.
    m_printer->addItem(QString());
    m_printer->addItems(printers);
    m_printer->setCurrentText(page.printer);
    form->addRow(QStringLiteral("Printer"), m_printer);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The margins must leave room on the paper.
        const QRectF area = pageSetup().printableRect();
        // Otherwise OK does nothing and the dialog stays open so the margins can be corrected.
        if (area.width() >= 1 && area.height() >= 1)
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void PageSetupDialog::paperChosen(int index)
{
    const QSizeF size = m_paper->itemData(index).toSizeF();
    if (size.isEmpty())
        return;
    m_width->setValue(size.width());
    m_height->setValue(size.height());
}

reportjobs::LayoutPageSetup PageSetupDialog::pageSetup() const
{
    reportjobs::LayoutPageSetup page;
    // The custom entry is stored as "Eigen", which matches none of the listed entries exactly, so
    // reopening selects the custom entry again.
    page.paper
        = m_paper->currentIndex() == m_paper->count() - 1 ? QStringLiteral("Eigen") : m_paper->currentText();
    page.size = QSizeF(m_width->value(), m_height->value());
    page.landscape = m_landscape->isChecked();
    page.margins = QMarginsF(
        m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
    // The name is trimmed, so the empty entry and a name made only of spaces both give an empty
    // printer.
    page.printer = m_printer->currentText().trimmed();
    return page;
}

} // namespace quillmar::ui
