/*
 * Paints a header band, a horizontal gradient carrying the caption in bold white. It also sets up
 * modal dialogs with that band at the top of a layout without margins.
 */
#include "ui/DialogHeader.h"

#include <QDialog>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace quillmar::ui {

DialogHeader::DialogHeader(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DialogHeader::sizeHint() const
{
    // The height is one line of the current font plus 10 pixels. The width of 200 is only a hint,
    // since the Expanding policy lets the band grow.
    return { 200, fontMetrics().height() + 10 };
}

void DialogHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient runs from the left edge to the right edge, so its two colours stretch with the
    // widget's width.
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, QColor(0x17, 0x4f, 0x8c));
    g.setColorAt(1, QColor(0xa6, 0xca, 0xf0));
    p.fillRect(rect(), g);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
}

QVBoxLayout* SetUpHeaderedDialog(QDialog& dialog, const QString& objectName, const QString& title)
{
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogHeader(title, &dialog));
    return layout;
}

} // namespace quillmar::ui
