/*
 * Keeps a stamp per slot for each remembered name; isUnchanged compares a fresh stamp with it.
 * keepOnly drops names no longer present and removes a slot's map once it is empty, so isEmpty
 * stays true to the contents.
 */
#include "engine/UndeletedFiles.h"

void UndeletedFiles::remember(int slot, const QByteArray& name, const FileStamp& file)
{
    // Remembering a name again replaces its earlier stamp.
    m_files[slot].insert(name, file);
}

bool UndeletedFiles::isUnchanged(int slot, const QByteArray& name, const FileStamp& file) const
{
    const auto files = m_files.constFind(slot);
    if (files == m_files.constEnd())
        return false;
    const auto it = files->constFind(name);
    return it != files->constEnd() && it->unchanged(file);
}

void UndeletedFiles::keepOnly(int slot, const QSet<QByteArray>& present)
{
    const auto files = m_files.find(slot);
    if (files == m_files.end())
        return;
    files->removeIf([&](const auto& it) { return !present.contains(it.key()); });
    if (files->isEmpty())
        m_files.erase(files);
}
