#include "support/HeldOpenFile.h"

#include <stdexcept>

HeldOpenFile::HeldOpenFile(const QString& path, Mode mode)
{
    // The shell opens the file as descriptor 3, says so, and becomes a sleep that keeps it.
    const QString open
        = mode == Mode::Read ? QStringLiteral("exec 3<\"$0\"") : QStringLiteral("exec 3>>\"$0\"");
    m_process.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), open + QStringLiteral("; echo open; exec sleep 600"), path });
    if (!m_process.waitForReadyRead(5000) || !m_process.readAll().startsWith("open"))
        throw std::runtime_error("the helper process did not open " + path.toStdString());
}

HeldOpenFile::~HeldOpenFile()
{
    release();
}

void HeldOpenFile::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}
