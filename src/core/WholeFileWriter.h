#pragma once

#include <QSaveFile>
#include <QString>

// Writes a file whole or not at all: the bytes go into a new file beside it, which replaces
// the old one only when every byte has been written. QSaveFile alone is not enough: in Qt
// 6.4 its commit() succeeds after a short or failed write and leaves a truncated file under
// the final name, so every write is checked here and a failed one abandons the new file.
class WholeFileWriter
{
public:
    explicit WholeFileWriter(const QString& path);

    bool open();
    // Records a failed or short write; later writes are ignored then.
    void write(const char* data, qint64 size);
    // Replaces the old file by the new one; false (and no change to the old file) when any
    // step failed.
    bool commit();
    QString errorString() const;

    // The whole bytes in one go.
    static bool writeAll(const QString& path, const QByteArray& bytes, QString* error = nullptr);

private:
    QSaveFile m_file;
    bool m_failed = false;
    QString m_error;
};
