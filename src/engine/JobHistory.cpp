#include "engine/JobHistory.h"

#include "engine/SpoolManager.h"
#include "platform/FailureWords.h"
#include "platform/GuardedOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <unistd.h>

namespace {

QList<QByteArray> linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

} // namespace

JobHistory::JobHistory(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
{ }

QString JobHistory::besideSettings(const QString& iniPath)
{
    return QFileInfo(iniPath).absoluteDir().filePath(FileName);
}

void JobHistory::follow(SpoolManager& manager)
{
    connect(&manager, &SpoolManager::jobFinished, this, [this](const JobOutcome& outcome) {
        QString error;
        if (!append(outcome, &error))
            Q_EMIT writeFailed(error);
    });
}

bool JobHistory::append(const JobOutcome& outcome, QString* error)
{
    const QByteArray line = toJsonLine(outcome) + '\n';
    const QFileInfo current(m_path);
    if (current.isFile() && current.size() + line.size() > RotateBytes) {
        const QString older = m_path + QStringLiteral(".1");
        QFile::remove(older);
        QFile::rename(m_path, older);
    }
    bool ok = false;
    errno = 0;
    // A link at the history's name is not followed.
    const int fd = OpenGuarded(m_path, OpenFor::Appending);
    if (fd >= 0) {
        // One write of a whole line: O_APPEND puts it after whatever is there, in one piece.
        ok = ::write(fd, line.constData(), static_cast<size_t>(line.size())) == line.size();
        const int writeError = errno;
        ok = ::close(fd) == 0 && ok;
        if (!ok && writeError)
            errno = writeError;
    }
    if (!ok) {
        if (error)
            *error = QStringLiteral("geschiedenis %1 kan niet worden bijgewerkt: %2")
                         .arg(QDir::toNativeSeparators(m_path),
                             QString::fromStdString(FailureWords::fileError(errno)));
        return false;
    }
    Q_EMIT appended(outcome);
    return true;
}

QList<JobOutcome> JobHistory::load(int max) const
{
    QList<JobOutcome> outcomes;
    for (const QString& path : { m_path, m_path + QStringLiteral(".1") }) {
        const QList<QByteArray> lines = linesOf(path);
        for (auto it = lines.crbegin(); it != lines.crend() && outcomes.size() < max; ++it) {
            if (auto outcome = fromJsonLine(*it))
                outcomes.append(*outcome);
        }
    }
    return outcomes;
}

QByteArray JobHistory::toJsonLine(const JobOutcome& o)
{
    QJsonObject json {
        { QStringLiteral("tijd"), o.time.toString(Qt::ISODateWithMs) },
        { QStringLiteral("spooler"), o.slot },
        { QStringLiteral("bestand"), o.file },
        { QStringLiteral("doel"), o.target },
        { QStringLiteral("bytes"), o.bytes },
        { QStringLiteral("resultaat"), JobOutcome::resultText(o.result) },
    };
    if (!o.reason.isEmpty())
        json.insert(QStringLiteral("melding"), o.reason);
    if (!o.keptCopy.isEmpty())
        json.insert(QStringLiteral("kopie"), o.keptCopy);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

std::optional<JobOutcome> JobHistory::fromJsonLine(const QByteArray& line)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject json = doc.object();
    JobOutcome o;
    if (!JobOutcome::resultFromText(json.value(QStringLiteral("resultaat")).toString(), &o.result))
        return std::nullopt;
    o.time = QDateTime::fromString(json.value(QStringLiteral("tijd")).toString(), Qt::ISODateWithMs);
    o.slot = json.value(QStringLiteral("spooler")).toInt();
    o.file = json.value(QStringLiteral("bestand")).toString();
    o.target = json.value(QStringLiteral("doel")).toString();
    o.bytes = json.value(QStringLiteral("bytes")).toInteger();
    o.reason = json.value(QStringLiteral("melding")).toString();
    o.keptCopy = json.value(QStringLiteral("kopie")).toString();
    return o;
}
