/*
 * Reads a report's values out of the job's master and detail tables. Each layout field name is
 * looked up once per table, and its index is cached until that table's field count changes.
 */
#include "reportjobs/ReportValues.h"

#include "reportjobs/JobText.h"

namespace quillmar::reportjobs {

int FindTableField(const MemTable& table, const QString& name)
{
    const auto& fields = table.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The match ignores case, and the first field with a matching name wins.
        if (JobTextToString(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int TableReportValues::fieldIndex(const MemTable& table, FieldCache& cache, const QString& name)
{
    // A change in field count drops every cached index, including cached misses (-1) that would
    // otherwise hide a field added later.
    if (cache.fieldCount != table.fields().size()) {
        cache.fieldCount = table.fields().size();
        cache.indexes.clear();
    }
    auto known = cache.indexes.find(name);
    if (known == cache.indexes.end())
        known = cache.indexes.insert(name, FindTableField(table, name));
    return known.value();
}

TableReportValues::TableReportValues(const MemTable& master, const MemTable& detail)
    : m_master(master)
    , m_detail(detail)
{ }

QString TableReportValues::masterValue(const QString& field) const
{
    const int f = fieldIndex(m_master, m_masterFields, field);
    if (f < 0)
        return {};
    const auto index = static_cast<std::size_t>(f);
    // A record being filled takes precedence over the stored records.
    if (m_master.editing())
        return JobTextToString(m_master.pendingValue(index));
    if (const auto record = m_master.currentRecord())
        return JobTextToString(m_master.value(*record, index));
    return {};
}

int TableReportValues::detailCount() const
{
    // Example: 3 stored records plus a pending record that received a value gives a count of 4.
    return static_cast<int>(m_detail.recordCount()) + (m_detail.pendingReceivedValue() ? 1 : 0);
}

QString TableReportValues::detailValue(int record, const QString& field) const
{
    const int f = fieldIndex(m_detail, m_detailFields, field);
    if (f < 0 || record < 0 || record >= detailCount())
        return {};
    const auto r = static_cast<std::size_t>(record);
    const auto index = static_cast<std::size_t>(f);
    // The one index past the stored records reads the pending values. Example: with 3 stored
    // records, record 3 reads the pending one.
    return JobTextToString(
        r < m_detail.recordCount() ? m_detail.value(r, index) : m_detail.pendingValue(index));
}

} // namespace quillmar::reportjobs
