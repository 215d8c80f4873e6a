#pragma once

#include <QLocale>

namespace quillmar::ui {

// The designer shows lengths and sizes the Dutch way, with a decimal comma, whatever the
// system's language; layout files keep their decimal point.
inline QLocale DesignerLocale()
{
    return QLocale(QLocale::Dutch, QLocale::Netherlands);
}

} // namespace quillmar::ui
