#pragma once

#include <QByteArray>

namespace quillmar::core {

// "name (n).ext" for n above 1: the names a new file tries in turn where its own is taken.
inline QByteArray NumberedName(const QByteArray& name, int n)
{
    if (n <= 1)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray stem = dot > 0 ? name.left(dot) : name;
    const QByteArray ext = dot > 0 ? name.mid(dot) : QByteArray();
    return stem + " (" + QByteArray::number(n) + ")" + ext;
}

// What one try to give a file a name came to.
enum class NameTry {
    Given, // the file has the name now
    Taken, // something else has it; nothing changed
    Failed, // another failure, which the try has recorded
};

// Gives a file the first free one of name, "name (2).ext", "name (3).ext", ...: give(candidate)
// tries one without replacing anything. The name given, or empty when a try failed or every
// name was taken (then *allTaken is set).
template <typename Give>
QByteArray GiveFirstFreeName(const QByteArray& name, Give give, bool* allTaken = nullptr)
{
    if (allTaken)
        *allTaken = false;
    for (int n = 1; n < 10000; ++n) {
        const QByteArray candidate = NumberedName(name, n);
        switch (give(candidate)) {
        case NameTry::Given:
            return candidate;
        case NameTry::Taken:
            continue;
        case NameTry::Failed:
            return {};
        }
    }
    if (allTaken)
        *allTaken = true;
    return {};
}

} // namespace quillmar::core
