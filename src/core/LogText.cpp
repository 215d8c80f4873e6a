#include "core/LogText.h"

namespace quillmar::core {

namespace {

bool NeedsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

} // namespace

QString EscapedForLog(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!NeedsEscape(u))
            out += c;
        else if (u < 0x100)
            out += QStringLiteral("\\x%1").arg(unsigned { u }, 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u{%1}").arg(unsigned { u }, 4, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace quillmar::core
