/*
 * Turns job outcomes into compact JSON lines and back, and folds update lines into the entry they
 * name. entryLine writes a whole outcome and adds the optional keys only when they hold something;
 * updateLine writes only the number, time, attempts and message. Reader::add parses one line at a
 * time: an update line patches the outcome indexed under its number, and an entry line is appended
 * and, if it carries a number, indexed by its position. compacted writes the unmatched updates
 * first and then one entry line per outcome, each with its number.
 */
#include "engine/HistoryLines.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quillmar::engine {

namespace HistoryLines {

namespace {

// Keys shared by entry and update lines; only update lines hold the Update key, which is how the
// reader tells them apart.
const QString Number = QStringLiteral("nr");
const QString Update = QStringLiteral("bijwerking");
const QString Time = QStringLiteral("tijd");
const QString Attempts = QStringLiteral("pogingen");
const QString Reason = QStringLiteral("melding");

// The result as the file stores it: a fixed key. Files written before the keys held the words
// the window showed; they still read.
struct ResultKey
{
    core::OutcomeResult result;
    const char* key;
    const char* formerWords;
};
// Searched in order; a stored value matches either the key or the former words, so both forms of
// file read to the same result.
constexpr ResultKey ResultKeys[] = {
    { core::OutcomeResult::Printed, "printed", "afgedrukt" },
    { core::OutcomeResult::Failed, "failed", "fout bij afdrukken" },
    { core::OutcomeResult::Skipped, "skipped", "overgeslagen" },
    { core::OutcomeResult::Cancelled, "cancelled", "afgebroken" },
};

QString keyOf(core::OutcomeResult result)
{
    for (const ResultKey& k : ResultKeys) {
        if (k.result == result)
            return QLatin1String(k.key);
    }
    // A result missing from the table is stored as an empty key, which resultOf matches to
    // nothing, so such a line would not read back as an entry.
    return {};
}

std::optional<core::OutcomeResult> resultOf(const QString& stored)
{
    for (const ResultKey& k : ResultKeys) {
        if (stored == QLatin1String(k.key) || stored == QString::fromUtf8(k.formerWords))
            return k.result;
    }
    return std::nullopt;
}

QByteArray compact(const QJsonObject& json)
{
    // Compact JSON holds no line breaks, so the appended '\n' ends exactly one record.
    return QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> objectOf(const QByteArray& line)
{
    // Anything that is not a JSON object, an empty or cut-off line included, is passed over by
    // every caller.
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

QByteArray entryLine(const JobOutcome& o, const QString& number)
{
    QJsonObject json {
        { Time, o.time.toString(Qt::ISODateWithMs) },
        { QStringLiteral("spooler"), o.slot },
        { QStringLiteral("bestand"), o.file },
        { QStringLiteral("doel"), o.target },
        { QStringLiteral("bytes"), o.bytes },
        { QStringLiteral("resultaat"), keyOf(o.result) },
    };
    // Optional keys are left out at zero or empty; toInt and toString on a missing key give those
    // same values back when read.
    if (o.pages > 0)
        json.insert(QStringLiteral("paginas"), o.pages);
    if (!o.reason.isEmpty())
        json.insert(Reason, o.reason);
    if (!o.keptCopy.isEmpty())
        json.insert(QStringLiteral("kopie"), o.keptCopy);
    if (o.attempts != 0)
        json.insert(Attempts, o.attempts);
    // Only the first failure of a file gets a number; without one no later update line can find
    // this entry.
    if (!number.isEmpty())
        json.insert(Number, number);
    return compact(json);
}

QByteArray updateLine(const JobOutcome& o, const QString& number)
{
    QJsonObject json {
        { Update, number },
        { Time, o.time.toString(Qt::ISODateWithMs) },
        { Attempts, o.attempts },
    };
    if (!o.reason.isEmpty())
        json.insert(Reason, o.reason);
    return compact(json);
}

std::optional<JobOutcome> fromEntryLine(const QByteArray& line)
{
    const std::optional<QJsonObject> json = objectOf(line);
    if (!json)
        return std::nullopt;
    const std::optional<core::OutcomeResult> result
        = resultOf(json->value(QStringLiteral("resultaat")).toString());
    // Update lines have no result and end here, as do lines with an unknown result.
    if (!result)
        return std::nullopt;
    JobOutcome o;
    o.result = *result;
    o.time = QDateTime::fromString(json->value(Time).toString(), Qt::ISODateWithMs);
    o.slot = json->value(QStringLiteral("spooler")).toInt();
    o.file = json->value(QStringLiteral("bestand")).toString();
    o.target = json->value(QStringLiteral("doel")).toString();
    o.bytes = json->value(QStringLiteral("bytes")).toInteger();
    o.pages = json->value(QStringLiteral("paginas")).toInt();
    o.reason = json->value(Reason).toString();
    o.keptCopy = json->value(QStringLiteral("kopie")).toString();
    o.attempts = json->value(Attempts).toInt();
    return o;
}

void Reader::add(const QByteArray& line)
{
    const std::optional<QJsonObject> json = objectOf(line);
    if (!json)
        return;
    // Update lines are checked first, since fromEntryLine would reject them.
    if (json->contains(Update)) {
        const auto it = m_byNumber.constFind(json->value(Update).toString());
        // The entry lies in a file that was not read: the line is kept trimmed, with one line end,
        // for compacted to write out again.
        if (it == m_byNumber.constEnd()) {
            m_orphanUpdates.append(line.trimmed() + '\n');
            return;
        }
        // Only time, attempts and message change, so the result stays as the entry began; each
        // later update overwrites the one before, and an update without a message clears it.
        JobOutcome& o = m_outcomes[*it];
        o.time = QDateTime::fromString(json->value(Time).toString(), Qt::ISODateWithMs);
        o.attempts = json->value(Attempts).toInt();
        o.reason = json->value(Reason).toString();
        return;
    }
    if (std::optional<JobOutcome> o = fromEntryLine(line)) {
        const QString number = json->value(Number).toString();
        // The size before the append is the new outcome's index; a repeated number now points to
        // the later entry.
        if (!number.isEmpty())
            m_byNumber.insert(number, m_outcomes.size());
        m_outcomes.append(*o);
        // Kept parallel to m_outcomes, with an empty string for an entry without a number.
        m_numbers.append(number);
    }
}

void Reader::addText(const QByteArray& text)
{
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        // For "a\nb", "a" and then "b" are read; a text ending in '\n' gives no empty last line.
        add(text.mid(from, end - from));
        from = end + 1;
    }
}

QByteArray Reader::compacted() const
{
    QByteArray text;
    for (const QByteArray& update : m_orphanUpdates)
        text += update;
    // The numbers go back into the entries, so updates appended after compaction still find them.
    for (qsizetype i = 0; i < m_outcomes.size(); ++i)
        text += entryLine(m_outcomes[i], m_numbers[i]);
    return text;
}

} // namespace HistoryLines

} // namespace quillmar::engine
