/*
 * Lets the user pick a printer from the settings' printer list, and a number of copies, for one
 * job of a slot. The last accepted printer is kept per slot in the settings, under the key
 * GekozenPrinter in the section named by sectionOf. The name is written as Windows-1252 bytes and
 * read back the same way. A failed write only loses that memory, and the dialog still accepts.
 * choice() reads the widgets as they stand, so callers take it after exec() returns Accepted.
 */
#include "ui/PrinterChoiceDialog.h"

#include "core/CodePage1252.h"
#include "core/Settings.h"
#include "core/SettingsWriteError.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quillmar::ui {

namespace {

const char* const LastChoiceKey = "GekozenPrinter";

std::string sectionOf(int slot)
{
    // Slot 3 gives the section Spooler3.
    return "Spooler" + std::to_string(slot);
}

} // namespace

PrinterChoiceDialog::PrinterChoiceDialog(
    core::Settings& settings, int slot, const QString& file, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_slot(slot)
    , m_printer(new QComboBox(this))
    , m_copies(new QSpinBox(this))
{
    setObjectName(QStringLiteral("PrinterChoice"));
    setWindowTitle(QStringLiteral("Quillmar \u2013 printer kiezen"));
    m_printer->setObjectName(QStringLiteral("ChoicePrinter"));
    m_copies->setObjectName(QStringLiteral("ChoiceCopies"));
    for (const QString& name : settings.printerList()) {
        // Empty names in the list are left out of the box.
        if (!name.isEmpty())
            m_printer->addItem(name);
    }
    const QString last = lastChoice(settings, slot);
    // The last choice is looked up first, then the slot's own printer. If neither is in the box,
    // findText gives -1 and the box shows no selection.
    const int shown = m_printer->findText(last.isEmpty() ? settings.SlotPrinter(slot) : last);
    m_printer->setCurrentIndex(shown >= 0 ? shown : m_printer->findText(settings.SlotPrinter(slot)));
    m_copies->setRange(1, MaxCopies);
    m_copies->setValue(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Spooler %1: waar moet %2 worden afgedrukt?").arg(slot).arg(file), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Printer"), m_printer);
    form->addRow(QStringLiteral("Aantal exemplaren"), m_copies);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Afdrukken"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

engine::JobChoice PrinterChoiceDialog::choice() const
{
    engine::JobChoice choice;
    choice.printer = m_printer->currentText();
    choice.copies = m_copies->value();
    return choice;
}

QString PrinterChoiceDialog::lastChoice(const core::Settings& settings, int slot)
{
    return core::FromWindows1252(settings.readBytes(sectionOf(slot), LastChoiceKey, {}));
}

void PrinterChoiceDialog::accept()
{
    // With no printer selected, Afdrukken does nothing and the dialog stays open.
    if (m_printer->currentText().isEmpty())
        return;
    // Remembered for the next job; a file that cannot be written does not keep this one back.
    if (const auto bytes = core::ToWindows1252(m_printer->currentText())) {
        try {
            m_settings.writeBytes(sectionOf(m_slot), LastChoiceKey, *bytes);
        } catch (const core::SettingsWriteError&) { }
    }
    QDialog::accept();
}

} // namespace quillmar::ui
