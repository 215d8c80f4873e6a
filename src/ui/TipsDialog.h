#pragma once

#include <QDialog>

namespace quillmar::ui {

// The tips dialog. It holds a single tip, so its previous and next buttons have nothing to
// move to.
class TipsDialog : public QDialog
{
public:
    explicit TipsDialog(QWidget* parent = nullptr);
};

} // namespace quillmar::ui
