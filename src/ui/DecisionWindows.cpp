/*
 * Opens, reuses and closes the windows in which the user settles a waiting file. They are kept in
 * a hash keyed by "slot/file", holding guarded pointers, so a window that has been closed and
 * deleted reads as null. fileWaits picks the preview or the printer question from the slot's
 * settings, and both send the user's choice through decide to the SpoolManager. Entries from the
 * history get a look-only preview of their kept copy, or a reprint that first asks for a printer
 * where the slot says so.
 */
#include "ui/DecisionWindows.h"

#include "core/Settings.h"
#include "core/UserMessages.h"
#include "engine/SpoolManager.h"
#include "ui/PreviewWindow.h"
#include "ui/PrinterChoiceDialog.h"

#include <QDir>
#include <QFileInfo>

namespace quillmar::ui {

DecisionWindows::DecisionWindows(engine::SpoolManager& manager, core::UserMessages& messages, QWidget* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_settings(manager.services().settings)
    , m_messages(messages)
    , m_parent(parent)
{ }

QWidget* DecisionWindows::windowFor(int slot, const QString& file) const
{
    return m_windows.value(key(slot, file));
}

void DecisionWindows::fileWaits(int slot, const QString& file)
{
    // A window still open for the file shows it as it was before it changed: a decision
    // there would go for what the user has not seen.
    if (const QPointer<QWidget> before = m_windows.take(key(slot, file)))
        before->close();
    // A slot number without settings is treated like a slot without preview, so the printer
    // question opens.
    const core::SpoolerSlot* s = m_settings.slot(slot);
    if (s && s->preview())
        showPreview(slot, file);
    else
        askPrinter(slot, file);
}

bool DecisionWindows::decide(int slot, const QString& file, const engine::JobChoice& choice, QString* error)
{
    return m_manager.decide(slot, file, choice, error);
}

PreviewWindow* DecisionWindows::showPreview(int slot, const QString& file)
{
    if (auto* open = qobject_cast<PreviewWindow*>(windowFor(slot, file))) {
        open->show();
        open->raise();
        return open;
    }
    if (QWidget* other = windowFor(slot, file))
        other->close(); // the printer question: the preview asks it again
    PreviewWindow::Decide decide;
    // Only a file that the manager still holds for the user gets a decide callback. Otherwise
    // decide stays empty and the preview can only be looked at.
    if (m_manager.waitsForUser(slot, file))
        decide = [this, slot, file](const engine::JobChoice& choice, QString* error) {
            return this->decide(slot, file, choice, error);
        };
    const QString path = QDir(m_settings.SlotFolder(slot)).filePath(file);
    auto* window = new PreviewWindow(m_manager.services(), slot, path, std::move(decide), m_parent);
    // Qt::Window makes it a top-level window despite its parent. WA_DeleteOnClose frees it when it
    // closes, after which its QPointer in m_windows reads as null.
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_windows.insert(key(slot, file), window);
    window->show();
    return window;
}

PrinterChoiceDialog* DecisionWindows::askPrinter(int slot, const QString& file)
{
    // Whatever window is open for the file is raised. If that window is a preview, the cast yields
    // nullptr, and the caller gets null.
    if (QWidget* open = windowFor(slot, file)) {
        open->raise();
        return qobject_cast<PrinterChoiceDialog*>(open);
    }
    auto* dialog = new PrinterChoiceDialog(m_settings, slot, file, m_parent);
    dialog->setWindowFlag(Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // When the dialog is accepted, its choice goes to the manager. A refusal is shown to the user
    // with the manager's reason.
    connect(dialog, &QDialog::accepted, this, [this, dialog, slot, file] {
        QString error;
        if (!decide(slot, file, dialog->choice(), &error))
            m_messages.showMessage(error);
    });
    m_windows.insert(key(slot, file), dialog);
    dialog->show();
    return dialog;
}

bool DecisionWindows::showKeptCopy(const engine::JobOutcome& outcome, QString* error)
{
    // An empty path and a file that no longer exists both fail, each with its own reason written
    // to error.
    if (outcome.keptCopy.isEmpty() || !QFileInfo(outcome.keptCopy).isFile()) {
        *error = outcome.keptCopy.isEmpty() ? QStringLiteral("van %1 is geen kopie bewaard").arg(outcome.file)
                                            : QStringLiteral("de bewaarde kopie %1 bestaat niet meer")
                                                  .arg(QDir::toNativeSeparators(outcome.keptCopy));
        return false;
    }
    // The decide callback is empty, so this preview only shows. It is not recorded in m_windows,
    // so several can be open for one entry.
    auto* window = new PreviewWindow(m_manager.services(), outcome.slot, outcome.keptCopy, {}, m_parent);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return true;
}

bool DecisionWindows::reprint(const engine::JobOutcome& outcome, QString* error)
{
    const core::SpoolerSlot* s = m_settings.slot(outcome.slot);
    if (!s || !s->choosePrinter())
        return m_manager.reprint(outcome, error);
    // A modal dialog on the stack, so it needs no delete-on-close. exec() blocks until the user
    // closes it.
    PrinterChoiceDialog dialog(m_settings, outcome.slot, outcome.file, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return true; // nothing asked of it
    const engine::JobChoice choice = dialog.choice();
    return m_manager.reprint(outcome, error, &choice);
}

} // namespace quillmar::ui
