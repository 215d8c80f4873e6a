/*
 * Reads the example job through JobReader into a master and a detail table, renders those tables
 * with the example layout, and checks that each value of the job appears on the one page. The
 * render happens inside the callback the reader calls with the layout name, so it sees the tables
 * as they are filled at that point.
 */
#include "reportjobs/JobReader.h"
#include "reportjobs/LayoutFile.h"
#include "reportjobs/ReportPdf.h"
#include "support/JobValues.h"
#include "support/PdfText.h"

#include <gtest/gtest.h>

using namespace quillmar::reportjobs;

namespace {

// The example job read through its layout shows every value it carries on one page.
TEST(ExampleInvoice, RendersEveryValueOfTheJob)
{
    const QByteArray job = ExampleFile(QStringLiteral("SPFACT01.TXT"));
    ASSERT_FALSE(job.isEmpty()) << "QUILLMAR_SOURCE_DIR must name the source tree";
    const ReportLayout layout = ParseLayout(ExampleFile(QStringLiteral("factuur.qrl")));

    MemTable master;
    MemTable detail;
    JobReader reader(master, detail);
    QStringList pages;
    reader.read(job.toStdString(), [&](const std::string& layoutName) {
        EXPECT_EQ(layoutName, "factuur.qrl");
        pages = PdfPageTexts(RenderReportPdf(layout, TableReportValues(master, detail), {}));
        return true;
    });
    ASSERT_EQ(pages.size(), 1);
    // simplified() collapses runs of whitespace on both sides, so padding or line breaks in the
    // PDF text do not stop a value from matching.
    const QString text = pages[0].simplified();
    const QStringList values = JobValues(job);
    EXPECT_EQ(values.size(), 9 + 10 * 5);
    for (const QString& value : values)
        EXPECT_TRUE(text.contains(value.simplified())) << value.toStdString();
}

} // namespace
