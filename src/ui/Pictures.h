#pragma once

#include <QIcon>
#include <QPixmap>

namespace quillmar::ui {

// Every picture of the program, drawn at run time: nothing is loaded from files.
namespace Pictures {

// The window's icon: a printer on a blue tile.
QIcon windowIcon();
// The window's icon drawn at one size (the installed icon files are made from it).
QPixmap windowPicture(int size);
// The tray's icon: the printer on its own, with continuous paper, so it reads well at 16 px.
QIcon trayIcon();
// The tray's icon for the manager's state: stopped, running, or a file fails.
enum class TrayState { Stopped, Running, Failing };
QIcon trayIcon(TrayState state);
// The banner of the left strip, 60 x 240: continuous-form paper running into a printer.
QPixmap banner();

enum class Lamp { Started, Stopped, Active, Inactive };
// A 16 x 16 indicator lamp.
QPixmap lamp(Lamp kind);

// Glyphs of the small buttons.
QIcon refreshGlyph();
QIcon hideToTrayGlyph();
QIcon helpGlyph();
QIcon closeGlyph();

} // namespace Pictures

} // namespace quillmar::ui
