/*
 * Reads a job into two in-memory tables and collects, for each report block, the master values and
 * then every detail row's values; also loads example files from the source tree.
 */
#include "support/JobValues.h"

#include "reportjobs/JobReader.h"
#include "reportjobs/ReportValues.h"

#include <QFile>

using namespace quillmar::reportjobs;

QStringList JobValues(const QByteArray& job)
{
    MemTable master;
    MemTable detail;
    JobReader reader(master, detail);
    QStringList values;
    // The values are taken inside the callback, from the tables as the reader has filled them at
    // that call.
    reader.read(job.toStdString(), [&](const std::string&) {
        const TableReportValues report(master, detail);
        for (const MemTable::Field& field : master.fields())
            values << report.masterValue(QString::fromLatin1(field.name));
        for (int r = 0; r < report.detailCount(); ++r) {
            for (const MemTable::Field& field : detail.fields())
                values << report.detailValue(r, QString::fromLatin1(field.name));
        }
        return true;
    });
    return values;
}

QByteArray ExampleFile(const QString& name)
{
    QFile file(qEnvironmentVariable("QUILLMAR_SOURCE_DIR") + QStringLiteral("/examples/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
