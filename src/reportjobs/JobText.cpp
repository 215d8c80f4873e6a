#include "reportjobs/JobText.h"

#include "reportjobs/Windows1252.h"

QString JobTextToString(const std::string& bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes)
        text += QChar(Windows1252ToUnicode(static_cast<unsigned char>(c)));
    return text;
}
