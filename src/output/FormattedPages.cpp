#include "output/FormattedPages.h"

#include "output/PageRtf.h"
#include "output/RtfReader.h"

void LayOutTextPages(const TTextLines& pages, const QString& fontName, int fontSize,
    const PageGeometry& geometry, FontCollection& fonts, const PageLayout::PageSink& sink)
{
    // The document carries the font name as code page 1252 bytes; the default family
    // stands in should the name not survive the way through RTF.
    const std::string name = fontName.toLatin1().toStdString();
    const QString family = fontName.isEmpty() ? QStringLiteral("Courier New") : fontName;
    PageLayout layout(geometry, fonts, family, sink);
    for (int i = 0; i < pages.Count(); ++i)
        layout.addDocument(ReadRtf(PageRtfDocument(name, fontSize, pages.Items(i))));
    layout.finish();
}
