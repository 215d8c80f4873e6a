/*
 * Finishes a whole file that was written in advance. commit gives it the name it was made for,
 * while commitAsNew gives it the first free name that giveName accepts and points m_finalPath
 * there. Whenever naming fails, the written file is discarded. writeAll wraps open, write and
 * commit in one call.
 */
#include "core/WholeFileWriter.h"

#include "platform/FileNameBytes.h"

#include <QDir>
#include <QFileInfo>

namespace quillmar::core {

// What every system does alike; the files of posix/ and windows/ make, write and name the file.

WholeFileWriter::WholeFileWriter(const QString& path)
    : m_path(QFileInfo(path).absoluteFilePath())
    , m_finalPath(path)
{ }

void WholeFileWriter::fail(const QString& reason)
{
    // Only the first reason is kept, so later failures that follow from it do not hide the cause.
    if (!m_failed)
        m_error = reason;
    m_failed = true;
}

bool WholeFileWriter::commit()
{
    if (!finishWriting())
        return false;
    if (giveName(m_name, true) != NameTry::Given) {
        discard();
        return false;
    }
    m_tempName.clear();
    return true;
}

bool WholeFileWriter::commitAsNew()
{
    if (!finishWriting())
        return false;
    bool allTaken = false;
    const QByteArray name = GiveFirstFreeName(
        m_name, [this](const QByteArray& candidate) { return giveName(candidate, false); }, &allTaken);
    // An empty name means no candidate was given. Only when every candidate was taken is that
    // reported here; other failures keep the reason they already recorded.
    if (name.isEmpty()) {
        if (allTaken)
            fail(QStringLiteral("er is geen vrije bestandsnaam meer"));
        discard();
        return false;
    }
    m_tempName.clear();
    m_finalPath = QFileInfo(m_finalPath).dir().filePath(platform::FileNameText(name));
    return true;
}

bool WholeFileWriter::writeAll(const QString& path, const QByteArray& bytes, QString* error)
{
    WholeFileWriter file(path);
    if (file.open())
        file.write(bytes.constData(), bytes.size());
    const bool ok = file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace quillmar::core
