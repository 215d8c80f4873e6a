#include "reportjobs/JobReader.h"
#include "reportjobs/JobText.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportJobs.h"
#include "reportjobs/ReportPdf.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString simplified(const QString& text)
{
    return text.simplified();
}

// The example job read through its layout shows every value the job carries.
TEST(ExampleInvoice, RendersEveryValueOfTheJob)
{
    const QString source = qEnvironmentVariable("QUILLMAR_SOURCE_DIR");
    if (source.isEmpty())
        GTEST_SKIP() << "QUILLMAR_SOURCE_DIR is not set (run through ctest)";
    const QDir examples(source + QStringLiteral("/examples"));
    QFile jobFile(examples.filePath(QStringLiteral("SPFACT01.TXT")));
    ASSERT_TRUE(jobFile.open(QIODevice::ReadOnly));
    const QByteArray job = jobFile.readAll();

    MemTable master;
    MemTable detail;
    JobReader reader(master, detail);
    int reports = 0;
    reader.read(job.toStdString(), [&](const std::string& layoutName) {
        ++reports;
        const ReportLayout layout = LoadLayoutFile(LayoutPathOf(layoutName, examples.path()));
        const QStringList pages
            = PdfPageTexts(RenderReportPdf(layout, TableReportValues(master, detail), {}));
        EXPECT_EQ(pages.size(), 1);
        const QString text = simplified(pages.join(u' '));
        QStringList values;
        const auto record = master.currentRecord();
        EXPECT_TRUE(record.has_value());
        for (std::size_t f = 0; record && f < master.fields().size(); ++f)
            values << JobTextToString(master.value(*record, f));
        for (std::size_t r = 0; r < detail.recordCount(); ++r) {
            for (std::size_t f = 0; f < detail.fields().size(); ++f)
                values << JobTextToString(detail.value(r, f));
        }
        EXPECT_EQ(values.size(), 9 + 10 * 5);
        for (const QString& value : values)
            EXPECT_TRUE(text.contains(simplified(value))) << value.toStdString();
        return true;
    });
    EXPECT_EQ(reports, 1);
}

} // namespace
