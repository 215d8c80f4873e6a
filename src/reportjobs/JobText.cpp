/*
 * Maps each byte to one UTF-16 unit, so the string has exactly as many units as there are bytes,
 * and every uninitialized slot gets filled.
 */
#include "reportjobs/JobText.h"

#include "reportjobs/Windows1252.h"

namespace quillmar::reportjobs {

QString JobTextToString(const std::string& bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(core::Windows1252ToUnicode(static_cast<unsigned char>(c)));
    return text;
}

} // namespace quillmar::reportjobs
