#pragma once

#include "reportjobs/MemTable.h"

#include <QHash>
#include <QString>

namespace quillmar::reportjobs {

// The data a report shows: the master pipeline's one record and the detail pipeline's
// records. Field names are matched without regard to case; unknown fields show nothing.
class ReportValues
{
public:
    virtual ~ReportValues() = default;
    virtual QString masterValue(const QString& field) const = 0;
    virtual int detailCount() const = 0;
    virtual QString detailValue(int record, const QString& field) const = 0;
};

// The job's tables as the report sees them. The master record is the one being filled,
// else the one stored last (none: empty values). The detail records are every stored
// record, followed by the one being filled when it received a value: a job that left its
// data section open still shows what it wrote.
class TableReportValues : public ReportValues
{
public:
    TableReportValues(const MemTable& master, const MemTable& detail);

    QString masterValue(const QString& field) const override;
    int detailCount() const override;
    QString detailValue(int record, const QString& field) const override;

private:
    // Field indexes by layout name, learnt on first use; a table that gains fields since
    // is asked anew.
    struct FieldCache
    {
        std::size_t fieldCount = 0;
        QHash<QString, int> indexes;
    };
    static int fieldIndex(const MemTable& table, FieldCache& cache, const QString& name);

    const MemTable& m_master;
    const MemTable& m_detail;
    mutable FieldCache m_masterFields;
    mutable FieldCache m_detailFields;
};

// Index of a table field by a layout's field name (case ignored), or -1.
int FindTableField(const MemTable& table, const QString& name);

} // namespace quillmar::reportjobs
