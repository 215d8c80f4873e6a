#pragma once

#include <QString>

namespace quillmar::ui {

// Names the program derives from its executable's file name.
namespace AppIdentity {

// The title of message boxes: the file name up to its first full stop, its first character
// in upper case and the rest in lower case ("QUILLMAR.EXE" and "quillmar" -> "Quillmar").
QString titleFor(const QString& executableFileName);
// The title of the running program.
QString title();

// The key that marks one running copy of the program: the executable's file name, with its
// extension, in upper case. A copy under another file name is another program.
QString instanceKeyFor(const QString& executableFileName);
QString instanceKey();

} // namespace AppIdentity

} // namespace quillmar::ui
