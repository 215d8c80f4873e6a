#pragma once

#include <QDialog>

namespace quillmar::ui {

// The about box: the program's name, version and purpose, an OK button and, to its left,
// "Tip", which opens the tips dialog on top of it.
class AboutDialog : public QDialog
{
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

} // namespace quillmar::ui
