#pragma once

#include <QString>

namespace quillmar::ui {

// What the code pages of the "Codetabel" list are for, in words.
namespace CodePageNames {

// "850 – DOS West-Europees" for "850"; empty for a number without a name.
QString nameOf(const QString& number);
// Which programs write which code page, for the list's tooltip.
QString toolTip();

} // namespace CodePageNames

} // namespace quillmar::ui
