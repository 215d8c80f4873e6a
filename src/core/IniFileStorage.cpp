#include "core/IniFileStorage.h"

#include "core/SettingsWriteError.h"
#include "core/WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Lines that a new file gets: the platform's own line end.
std::string platformNewLine()
{
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

[[noreturn]] void refuse(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    throw SettingsWriteError("Unable to write to " + shown.toLocal8Bit().toStdString());
}

std::optional<IniFile> tryRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return IniFile(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), platformNewLine());
}

} // namespace

IniFile readIniFile(const QString& path)
{
    return tryRead(path).value_or(IniFile({}, platformNewLine()));
}

IniFile readIniFileForUpdate(const QString& path)
{
    if (!QFileInfo::exists(path))
        return IniFile({}, platformNewLine());
    auto ini = tryRead(path);
    if (!ini)
        refuse(path);
    return *ini;
}

void writeIniFile(const QString& path, const IniFile& ini)
{
    const std::string bytes = ini.bytes();
    if (!WholeFileWriter::writeAll(path, QByteArray::fromStdString(bytes)))
        refuse(path);
}
