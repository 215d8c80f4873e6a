#pragma once

#include <QByteArray>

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
