#pragma once

#include "engine/JobChoice.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

namespace quillmar::core {
class Settings;
} // namespace quillmar::core

namespace quillmar::ui {

// Asks on which printer one job of a slot goes, and how often: the printer chosen last for
// the slot is offered first (else the slot's own), and an accepted choice is remembered in
// the settings file for the next job, without stopping the manager.
class PrinterChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxCopies = 99;

    PrinterChoiceDialog(core::Settings& settings, int slot, const QString& file, QWidget* parent = nullptr);

    QComboBox* printerBox() const { return m_printer; }
    QSpinBox* copiesBox() const { return m_copies; }
    // The choice as the dialog shows it now.
    engine::JobChoice choice() const;
    // The printer chosen last for the slot (empty when none was).
    static QString lastChoice(const core::Settings& settings, int slot);

    void accept() override;

private:
    core::Settings& m_settings;
    int m_slot;
    QComboBox* m_printer;
    QSpinBox* m_copies;
};

} // namespace quillmar::ui
