#pragma once

#include "core/UserMessages.h"

#include <QPointer>
#include <QWidget>

namespace quillmar::ui {

// Messages as modal message boxes with an OK button, captioned with the application title.
// The box belongs to the main window while that is shown, so it opens over it.
class MessageBoxMessages : public core::UserMessages
{
public:
    void setWindow(QWidget* window) { m_window = window; }
    void showMessage(const QString& text) override;

private:
    QPointer<QWidget> m_window;
};

namespace MessageBoxes {

// The question before closing while the manager runs. True only for the answer "Ja".
// jobPrinting: a job is being printed now, and closing calls it off.
bool confirmCloseWhileRunning(QWidget* parent, bool jobPrinting = false);

} // namespace MessageBoxes

} // namespace quillmar::ui
