#pragma once

#include <QProcess>
#include <QString>

// Another process that holds a file open (for reading or for appending) until it is
// released or destroyed.
class HeldOpenFile
{
public:
    enum class Mode { Read, Append };
    HeldOpenFile(const QString& path, Mode mode);
    ~HeldOpenFile();
    HeldOpenFile(const HeldOpenFile&) = delete;
    HeldOpenFile& operator=(const HeldOpenFile&) = delete;

    void release();

private:
    QProcess m_process;
};
