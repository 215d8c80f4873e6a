#pragma once

#include <QDialog>

// The tips dialog. It holds a single tip, so its previous and next buttons have nothing to
// move to.
class TipsDialog : public QDialog
{
public:
    explicit TipsDialog(QWidget* parent = nullptr);
};
