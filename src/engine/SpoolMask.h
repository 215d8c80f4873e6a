#pragma once

#include <QList>
#include <QString>

namespace quillmar::engine {

// Whether a folder entry's name matches the spool-file mask the way a Windows folder
// listing matches it, so that masks written for the DOS applications keep their meaning:
// letters match in any case; "*" matches any run of characters; "?" matches one character
// but nothing at a dot or at the end of the name ("SP????.TXT" matches "SP1.TXT"); a "." in
// front of a wildcard or at the end of the mask also matches the end of a name without a
// dot ("SP*.*" matches "SP0001", "*." matches names without an extension); and "*.*" alone
// matches every name, "." and ".." included. Windows also matches the generated 8.3 short
// names, which other file systems do not have.
class SpoolMask
{
public:
    explicit SpoolMask(const QString& mask);
    bool matches(const QString& name) const;

    enum class Token { Char, Star, DosStar, DosQuestion, DosDot };
    struct Item
    {
        Token token;
        QChar ch;
    };

private:
    QList<Item> m_items;
};

} // namespace quillmar::engine
