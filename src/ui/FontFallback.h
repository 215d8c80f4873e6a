#pragma once

#include <QString>

namespace quillmar::ui {

// The font family the formatted output uses for a family that is asked for: itself where it
// is installed, else the system's substitute ("Liberation Mono" for "Courier New").
QString FontFamilyUsed(const QString& family);
// Says so where the family is not installed: "Courier New is niet geïnstalleerd; gebruikt
// wordt Liberation Mono". Empty where it is.
QString FontFallbackText(const QString& family);

} // namespace quillmar::ui
