#pragma once

#include "engine/JobChoice.h"
#include "engine/JobOutcome.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace quillmar::core {
class Settings;
class UserMessages;
} // namespace quillmar::core

namespace quillmar::engine {
class SpoolManager;
} // namespace quillmar::engine

namespace quillmar::ui {

class PreviewWindow;
class PrinterChoiceDialog;

// The windows in which the user decides about a file that waits: its preview (a slot with
// "Voorbeeld"), or the printer question (a slot that only asks for the printer). Each
// decision goes to the manager. One window per file: asked again, it comes to the front.
class DecisionWindows : public QObject
{
public:
    DecisionWindows(engine::SpoolManager& manager, core::UserMessages& messages, QWidget* parent);

    // The manager says that the file waits (anew, after a change: a window still open for it
    // is closed and a new one opens).
    void fileWaits(int slot, const QString& file);
    // The file's preview: with the decisions while it waits, else only to look.
    PreviewWindow* showPreview(int slot, const QString& file);
    // The preview of an entry of the history: its kept copy. False with the reason in error.
    bool showKeptCopy(const engine::JobOutcome& outcome, QString* error);
    // "Opnieuw afdrukken" from the history: on a slot that asks for the printer, that is asked
    // first. False with the reason in error (nothing was done).
    bool reprint(const engine::JobOutcome& outcome, QString* error);
    // The window open for the file (preview or printer question), if any.
    QWidget* windowFor(int slot, const QString& file) const;

private:
    PrinterChoiceDialog* askPrinter(int slot, const QString& file);
    bool decide(int slot, const QString& file, const engine::JobChoice& choice, QString* error);
    static QString key(int slot, const QString& file) { return QString::number(slot) + u'/' + file; }

    engine::SpoolManager& m_manager;
    core::Settings& m_settings;
    core::UserMessages& m_messages;
    QWidget* m_parent;
    QHash<QString, QPointer<QWidget>> m_windows;
};

} // namespace quillmar::ui
