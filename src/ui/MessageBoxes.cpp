/*
 * Shows the program's modal message boxes: a plain OK notice for the core's user messages, and a
 * Ja/Nee question before closing. Both carry the application title and take a parent only while
 * that window is shown.
 */
#include "ui/MessageBoxes.h"

#include "ui/AppIdentity.h"

#include <QMessageBox>
#include <QPushButton>

namespace quillmar::ui {

namespace {

QWidget* visibleOrNull(QWidget* w)
{
    // Null for an absent or hidden widget, so a box is never parented to a window that is not on
    // screen.
    return w && w->isVisible() ? w : nullptr;
}

} // namespace

void MessageBoxMessages::showMessage(const QString& text)
{
    QMessageBox box(
        QMessageBox::NoIcon, AppIdentity::title(), text, QMessageBox::Ok, visibleOrNull(m_window));
    box.exec();
}

namespace MessageBoxes {

bool confirmCloseWhileRunning(QWidget* parent, bool jobPrinting)
{
    QString text = QStringLiteral("Quillmar manager is Actief, wilt u inderdaad afsluiten?");
    if (jobPrinting)
        text += QStringLiteral("\n\nEr wordt nu een opdracht afgedrukt; die wordt afgebroken als u afsluit.");
    QMessageBox box(
        QMessageBox::Question, AppIdentity::title(), text, QMessageBox::NoButton, visibleOrNull(parent));
    // The buttons are added by hand so they read Ja and Nee. The answer is judged by the clicked
    // button, so closing the box any other way gives false.
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Nee"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace MessageBoxes

} // namespace quillmar::ui
