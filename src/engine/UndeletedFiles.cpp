#include "engine/UndeletedFiles.h"

#include <QDir>
#include <QSet>

namespace {

QString key(const QFileInfo& file)
{
    return QDir::cleanPath(file.absoluteFilePath());
}

} // namespace

void UndeletedFiles::remember(int slot, const QFileInfo& file)
{
    m_files[slot].insert(key(file), { file.size(), file.lastModified() });
}

bool UndeletedFiles::isUnchanged(int slot, const QFileInfo& file) const
{
    const auto files = m_files.constFind(slot);
    if (files == m_files.constEnd())
        return false;
    const auto it = files->constFind(key(file));
    return it != files->constEnd() && it->size == file.size() && it->modified == file.lastModified();
}

void UndeletedFiles::keepOnly(int slot, const QList<QFileInfo>& present)
{
    const auto files = m_files.find(slot);
    if (files == m_files.end())
        return;
    QSet<QString> keys;
    for (const QFileInfo& file : present)
        keys.insert(key(file));
    files->removeIf([&](const auto& it) { return !keys.contains(it.key()); });
    if (files->isEmpty())
        m_files.erase(files);
}
