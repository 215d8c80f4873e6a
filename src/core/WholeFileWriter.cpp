#include "core/WholeFileWriter.h"

WholeFileWriter::WholeFileWriter(const QString& path)
    : m_file(path)
{ }

bool WholeFileWriter::open()
{
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    m_failed = true;
    m_error = m_file.errorString();
    return false;
}

void WholeFileWriter::write(const char* data, qint64 size)
{
    if (m_failed)
        return;
    if (m_file.write(data, size) != size) {
        m_failed = true;
        m_error = m_file.errorString();
    }
}

bool WholeFileWriter::commit()
{
    if (!m_failed && !m_file.flush()) {
        m_failed = true;
        m_error = m_file.errorString();
    }
    if (m_failed) {
        if (m_file.isOpen()) {
            m_file.cancelWriting();
            m_file.commit(); // removes the new file, keeps the old one
        }
        return false;
    }
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

QString WholeFileWriter::errorString() const
{
    return m_error.isEmpty() ? m_file.errorString() : m_error;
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
