#pragma once

#include <QWidget>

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
