#pragma once

#include <QString>

namespace quillmar::core {
class Settings;
class SpoolerSlot;
} // namespace quillmar::core

namespace quillmar::engine {

// The field of a slot that keeps it from a start.
enum class StartField { None, Printer, Folder, PdfFolder };

// What is wrong with a slot for a start, in the user's words ("de map bestaat niet").
struct StartProblem
{
    StartField field = StartField::None;
    QString words;
    explicit operator bool() const { return field != StartField::None; }
};

// Whether an active slot may take part in a start: it names a printer; its spool folder is
// an existing folder and not the root of the system drive; and in PDF mode the same holds
// for its PDF folder. Checked in this order; the first problem found is answered.
StartProblem startProblem(const core::SpoolerSlot& slot);
bool slotIsValidForStart(const core::SpoolerSlot& slot);

// Two active slots on one folder would each print its files: one job twice. The second of two
// active slots whose folders are one, with the message in words; 0 if none.
int SlotSharingAFolder(const core::Settings& settings, QString* message);

} // namespace quillmar::engine
