#pragma once

#include <QWidget>

class QDialog;
class QVBoxLayout;

namespace quillmar::ui {

// A band across the top of a dialog, drawn with a colour gradient, carrying its caption.
class DialogHeader : public QWidget
{
public:
    DialogHeader(const QString& caption, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

// Sets up a small modal dialog of the program: its object name, its title, no help button,
// and the header band carrying the title across the top. Returns the dialog's layout, without
// margins, in which the content goes below the band.
QVBoxLayout* SetUpHeaderedDialog(QDialog& dialog, const QString& objectName, const QString& title);

} // namespace quillmar::ui
