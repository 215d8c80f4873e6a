/*
 * Compiles the mask once into tokens that follow the Windows wildcard rules, then matches each
 * name by recursive backtracking over positions in the name and in the mask. Each Matcher
 * remembers which position pairs it has tried.
 */
#include "engine/SpoolMask.h"

#include <vector>

namespace quillmar::engine {

namespace {

using Token = SpoolMask::Token;
using MaskItem = SpoolMask::Item;

// The mask as a Windows folder listing rewrites it before matching.
QList<MaskItem> compile(const QString& mask)
{
    QList<MaskItem> items;
    // On its own, "*.*" becomes a single Star, so it matches every name, "." and ".." included.
    if (mask == QLatin1String("*.*")) {
        items.append({ Token::Star, {} });
        return items;
    }
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        const QChar next = i + 1 < mask.size() ? mask[i + 1] : QChar();
        if (c == u'?')
            items.append({ Token::DosQuestion, {} });
        else if (c == u'*')
            items.append({ next == u'.' ? Token::DosStar : Token::Star, {} });
        else if (c == u'.' && (next.isNull() || next == u'?' || next == u'*'))
            items.append({ Token::DosDot, {} });
        else
            items.append({ Token::Char, c.toCaseFolded() });
    }
    return items;
}

class Matcher
{
public:
    Matcher(const QString& name, const QList<MaskItem>& mask)
        : m_name(name)
        , m_mask(mask)
        , m_lastDot(name.lastIndexOf(u'.'))
        , m_seen(static_cast<std::size_t>((name.size() + 1) * (mask.size() + 1)), false)
    { }

    bool matches() { return match(0, 0); }

private:
    // Whether name[n..] matches mask[m..]. Positions already tried are remembered, so a
    // mask of many stars stays linear in practice.
    bool match(qsizetype n, qsizetype m)
    {
        const std::size_t key = static_cast<std::size_t>(n * (m_mask.size() + 1) + m);
        // Any success returns true to the top at once, so a pair that is reached again has already
        // failed.
        if (m_seen[key])
            return false;
        m_seen[key] = true;

        const bool atEnd = n == m_name.size();
        if (m == m_mask.size())
            return atEnd;
        const MaskItem& item = m_mask[m];
        switch (item.token) {
        case Token::Char:
            return !atEnd && m_name[n].toCaseFolded() == item.ch && match(n + 1, m + 1);
        case Token::Star:
            return match(n, m + 1) || (!atEnd && match(n + 1, m));
        case Token::DosStar:
            // Any run of characters that does not swallow the name's last dot.
            return match(n, m + 1) || (!atEnd && n != m_lastDot && match(n + 1, m));
        case Token::DosQuestion:
            if (atEnd || m_name[n] == u'.')
                return match(n, m + 1);
            return match(n + 1, m + 1);
        case Token::DosDot:
            if (atEnd)
                return match(n, m + 1);
            return m_name[n] == u'.' && match(n + 1, m + 1);
        }
        return false;
    }

    const QString& m_name;
    const QList<MaskItem>& m_mask;
    const qsizetype m_lastDot;
    std::vector<bool> m_seen;
};

} // namespace

SpoolMask::SpoolMask(const QString& mask)
    : m_items(compile(mask))
{ }

bool SpoolMask::matches(const QString& name) const
{
    return Matcher(name, m_items).matches();
}

} // namespace quillmar::engine
