/*
 * Builds a fixed-size dialog with a header, one framed tip and a row of buttons. Previous and Next
 * are created disabled, so Sluiten, the default button, is the only working button; it closes the
 * dialog as a rejection.
 */
#include "ui/TipsDialog.h"

#include "ui/DialogHeader.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmar::ui {

TipsDialog::TipsDialog(QWidget* parent)
    : QDialog(parent)
{
    // The helper returns the layout below the header; the body is added to it with stretch 1, so
    // the tip takes the space that is left over.
    QVBoxLayout* layout
        = SetUpHeaderedDialog(*this, QStringLiteral("LMDTipDlg1"), QStringLiteral("Gebruik Quillmar"));

    auto* tip = new QLabel(
        QStringLiteral("Met opstartoptie Autostart wordt de manager automatisch gestart."), this);
    tip->setObjectName(QStringLiteral("tip"));
    tip->setWordWrap(true);
    tip->setFrameShape(QFrame::StyledPanel);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip->setMargin(10);
    tip->setBackgroundRole(QPalette::Base);
    tip->setAutoFillBackground(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* previous = buttons->addButton(QStringLiteral("Vorige tip"), QDialogButtonBox::ActionRole);
    QPushButton* next = buttons->addButton(QStringLiteral("Volgende tip"), QDialogButtonBox::ActionRole);
    previous->setObjectName(QStringLiteral("previousTip"));
    next->setObjectName(QStringLiteral("nextTip"));
    previous->setEnabled(false);
    next->setEnabled(false);
    QPushButton* close = buttons->addButton(QStringLiteral("Sluiten"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->addWidget(tip, 1);
    body->addWidget(buttons);

    layout->addLayout(body, 1);
    // Fixed at 360 by 170 pixels; a long tip wraps inside the label instead of growing the dialog.
    setFixedSize(360, 170);
}

} // namespace quillmar::ui
