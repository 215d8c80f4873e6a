#pragma once

#include <QByteArray>
#include <QString>

namespace quillmar::core {
class SpoolerSlot;
} // namespace quillmar::core

namespace quillmar::engine {
class SpoolManager;
} // namespace quillmar::engine

namespace quillmar::ui {

// A test page for a slot, so that the user sees at once whether its settings fit the
// printer: the slot's output mode, printer, paper, font, code page and emulation in words,
// a word in bold by the emulation's own codes, a line of box drawing, a line of accented
// letters and a ruler of columns. It is written as a DOS program would write it: in the
// slot's code page (a character the code page lacks shows as "?"), lines ending in CR LF.
QByteArray TestPageText(const core::SpoolerSlot& slot);

// Prints slot's test page through the slot's own output path, on this thread. Answers what
// became of it in words ("naar printer kantoor gestuurd", "opgeslagen als /srv/pdf/TEST1.PDF"),
// or false with the reason in error.
bool PrintTestPage(
    engine::SpoolManager& manager, const core::SpoolerSlot& slot, QString* done, QString* error);

} // namespace quillmar::ui
