/*
 * Builds the about dialog in its constructor. A header comes first, then a row with a 48-pixel
 * window icon and a column of texts (bold 14-point name, short version, wrapped description), then
 * a button box with "Tip" and OK. OK accepts and closes the dialog. "Tip" runs the tips dialog
 * modally on top of it, and the about box stays open underneath. The size is fixed to what the
 * contents need.
 */
#include "ui/AboutDialog.h"

#include "Version.h"
#include "ui/DialogHeader.h"
#include "ui/Pictures.h"
#include "ui/TipsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmar::ui {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    // The returned vertical layout already holds the header; the body and buttons are appended
    // below it at the end.
    QVBoxLayout* layout
        = SetUpHeaderedDialog(*this, QStringLiteral("LMDAboutDlg1"), QStringLiteral("Quillmar"));

    auto* icon = new QLabel(this);
    icon->setPixmap(Pictures::windowIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* name = new QLabel(QStringLiteral("Printmanager voor\nDOS printopdrachten"), this);
    name->setObjectName(QStringLiteral("applicationName"));
    QFont nameFont = name->font();
    nameFont.setPointSize(14);
    nameFont.setBold(true);
    name->setFont(nameFont);

    auto* version = new QLabel(QStringLiteral("Versie ") + QLatin1String(QuillmarVersion::Short), this);
    version->setObjectName(QStringLiteral("version"));

    auto* description
        = new QLabel(QStringLiteral("Applicatie voor het afdrukken van spoolerbestanden aangemaakt door "
                                    "DOS-applicaties. De opgegeven map wordt gescand en doorgestuurd naar de "
                                    "opgegeven printer. "),
            this);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    // Wide enough for a few words a line; the dialog grows downwards to show all of it.
    description->setMinimumWidth(250);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(description);
    // The stretch keeps the texts at the top when the row is taller than they are.
    texts->addStretch();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 12, 12, 0);
    body->setSpacing(14);
    body->addWidget(icon, 0, Qt::AlignTop);
    // Stretch factor 1 gives the text column all extra width; the icon keeps its pixmap size.
    body->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* tip = buttons->addButton(QStringLiteral("Tip"), QDialogButtonBox::ActionRole);
    tip->setObjectName(QStringLiteral("tipButton"));
    // The standard OK button has the accept role, so it emits accepted, which is connected to
    // accept() below.
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setDefault(true);
    buttons->setContentsMargins(12, 0, 12, 12);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(tip, &QPushButton::clicked, this, [this] {
        // Made on the stack: exec() blocks until the tips dialog closes, then it is destroyed.
        TipsDialog tips(this);
        tips.exec();
    });

    // The body takes any extra height, so the buttons stay at the bottom.
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    // The size follows the texts (fonts differ between desktops), so none is cut off.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace quillmar::ui
