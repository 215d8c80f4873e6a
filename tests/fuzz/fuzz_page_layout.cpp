#include "output/PageLayout.h"
#include "output/PdfWriter.h"
#include "output/RtfReader.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace quillmar::output;

// Any RTF document laid out on a page and written as PDF: whatever sizes, indents, tabs
// and breaks it asks for, layout must end and the writer must not fail.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FontCollection fonts;
    const RtfDocument doc = ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t bytes = 0;
    PdfWriter writer([&bytes](const char*, std::size_t n) { bytes += n; }, u"fuzz");
    PageGeometry geometry;
    geometry.width = 200;
    geometry.height = 150;
    geometry.margins = { 10, 12, 14, 16 };
    PageLayout layout(geometry, fonts, QStringLiteral("Courier New"),
        [&writer](const LaidOutPage& page) { writer.addPage(page); });
    layout.addDocument(doc);
    layout.finish();
    writer.finish();
    if (writer.pageCount() < 1 || bytes == 0)
        __builtin_trap();
    return 0;
}
