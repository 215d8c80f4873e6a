/*
 * Declares the page setup dialog, which is built from a layout's page setup and a list of printer
 * names. pageSetup() reads the current widget values back whenever it is called, including before
 * the dialog is accepted.
 */
#pragma once

#include "reportjobs/ReportLayout.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace quillmar::ui {

// Paper, orientation, margins and the layout's own printer.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    PageSetupDialog(
        const reportjobs::LayoutPageSetup& page, const QStringList& printers, QWidget* parent = nullptr);

    reportjobs::LayoutPageSetup pageSetup() const;

private:
    void paperChosen(int index);

    QComboBox* m_paper;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QDoubleSpinBox* m_margins[4];
    QComboBox* m_printer;
};

} // namespace quillmar::ui
