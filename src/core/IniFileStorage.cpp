/*
 * Reads and writes settings files as IniFile documents. readIniFile treats any unreadable file as
 * empty. readIniFileForUpdate tells a missing file (an empty document) apart from an unreadable
 * one (a SettingsWriteError through refuse), so an update never overwrites a file it could not
 * read. updateIniFile reads, applies the change and writes the whole file back through
 * WholeFileWriter, starting over when the file's stamp moved during the change.
 */
#include "core/IniFileStorage.h"

#include "core/SettingsFileRead.h"
#include "core/SettingsWriteError.h"
#include "core/WholeFileWriter.h"
#include "platform/SpoolDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillmar::core {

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

// Throws with the absolute path in native separators in its message.
[[noreturn]] void refuse(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    throw SettingsWriteError("Unable to write to " + shown.toLocal8Bit().toStdString());
}

// A settings file far larger than any real one is not one.
constexpr qint64 SizeLimit = qint64(16) * 1024 * 1024;

std::optional<IniFile> tryRead(const QString& path)
{
    const std::optional<std::string> bytes = ReadSettingsBytes(path, SizeLimit);
    if (!bytes)
        return std::nullopt;
    return IniFile(*bytes, platformNewLine());
}

} // namespace

IniFile readIniFile(const QString& path)
{
    // Any read failure, a missing file included, yields an empty document with the platform's line
    // end.
    return tryRead(path).value_or(IniFile({}, platformNewLine()));
}

QString settingsFileProblem(const QString& path)
{
    const std::optional<platform::FileStamp> file = platform::StampOfPath(path);
    // Only something at the path that is not a regular file counts as a problem; a missing file
    // gives an empty text.
    if (!file || file->kind == platform::FileStamp::Kind::Regular)
        return {};
    return QStringLiteral(
        "Het instellingenbestand %1 is geen gewoon bestand (maar een map, FIFO of apparaat); "
        "de printmanager start niet")
        .arg(QDir::toNativeSeparators(path));
}

IniFile readIniFileForUpdate(const QString& path)
{
    if (NothingAtPath(path))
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

namespace {

// Whether the file is as it was: the same file, size and times, or still none.
bool sameAsBefore(
    const std::optional<platform::FileStamp>& before, const std::optional<platform::FileStamp>& now)
{
    // Two missing stamps count as unchanged; one present and one missing count as changed.
    return before.has_value() == now.has_value() && (!before || before->unchanged(*now));
}

} // namespace

void updateIniFile(const QString& path, const std::function<void(IniFile&)>& change)
{
    // Attempts 0 to 4 start over when the stamp taken before the read differs from the one after
    // the change. Attempt 5 writes regardless, so there are at most six reads and one write.
    for (int attempt = 0;; ++attempt) {
        const std::optional<platform::FileStamp> before = platform::StampOfPath(path);
        IniFile ini = readIniFileForUpdate(path);
        change(ini);
        if (attempt < 5 && !sameAsBefore(before, platform::StampOfPath(path)))
            continue;
        writeIniFile(path, ini);
        return;
    }
}

} // namespace quillmar::core
