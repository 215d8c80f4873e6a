/*
 * Tracks files waiting for a user choice in one hash, keyed by slot number, a slash and the file
 * name: slot 2 and "a.prn" give "2/a.prn". An entry starts undecided through wait and is then
 * decided through decide, or starts decided through decideAhead. choiceFor hands the choice out
 * while the stamp still matches, and done or keepOnly removes the entry.
 */
#include "engine/UserChoices.h"

namespace quillmar::engine {

const JobChoice* UserChoices::choiceFor(int slot, const QString& file, const platform::FileStamp& stamp)
{
    const auto it = m_files.find(key(slot, file));
    if (it == m_files.end() || !it->decided)
        return nullptr;
    // Another file under the name, or the same one written to since: shown anew.
    if (!it->stamp.unchanged(stamp)) {
        // Erasing the entry lets the next wait treat the file as new, so the user is asked again.
        m_files.erase(it);
        return nullptr;
    }
    return &it->choice;
}

bool UserChoices::wait(int slot, const QString& file, const platform::FileStamp& stamp)
{
    const auto it = m_files.find(key(slot, file));
    // An entry with the same stamp, decided or not, is kept as it is and the caller is not told to
    // ask again.
    if (it != m_files.end() && it->stamp.unchanged(stamp))
        return false;
    // insert replaces an entry with an older stamp, which drops any choice made for the old
    // content.
    m_files.insert(key(slot, file), Entry { stamp, false, {} });
    return true;
}

bool UserChoices::waiting(int slot, const QString& file) const
{
    const auto it = m_files.constFind(key(slot, file));
    return it != m_files.cend() && !it->decided;
}

bool UserChoices::decide(int slot, const QString& file, const JobChoice& choice)
{
    const auto it = m_files.find(key(slot, file));
    if (it == m_files.end() || it->decided)
        return false;
    it->decided = true;
    it->choice = choice;
    return true;
}

void UserChoices::decideAhead(
    int slot, const QString& file, const platform::FileStamp& stamp, const JobChoice& choice)
{
    m_files.insert(key(slot, file), Entry { stamp, true, choice });
}

void UserChoices::done(int slot, const QString& file)
{
    m_files.remove(key(slot, file));
}

void UserChoices::keepOnly(int slot, const QSet<QString>& files)
{
    const QString prefix = QString::number(slot) + u'/';
    for (auto it = m_files.begin(); it != m_files.end();) {
        // mid strips the prefix, so "2/a.prn" is compared against the listing as "a.prn".
        if (it.key().startsWith(prefix) && !files.contains(it.key().mid(prefix.size())))
            it = m_files.erase(it);
        else
            ++it;
    }
}

} // namespace quillmar::engine
