#include "output/FormattedPages.h"

#include "output/PageRtf.h"
#include "output/RtfReader.h"

TextPageLayout::TextPageLayout(const QString& fontName, int fontSize, const PageGeometry& geometry,
    FontCollection& fonts, PageLayout::PageSink sink)
    : m_fontName(fontName.toLatin1().toStdString())
    , m_fontSize(fontSize)
    // The default family stands in should the name not survive the way through RTF.
    , m_layout(
          geometry, fonts, fontName.isEmpty() ? QStringLiteral("Courier New") : fontName, std::move(sink))
{ }

void TextPageLayout::addPage(const TTextLine& page)
{
    m_layout.addDocument(ReadRtf(PageRtfDocument(m_fontName, m_fontSize, page)));
}

void TextPageLayout::finish()
{
    m_layout.finish();
}

void LayOutTextPages(const TTextLines& pages, const QString& fontName, int fontSize,
    const PageGeometry& geometry, FontCollection& fonts, const PageLayout::PageSink& sink)
{
    TextPageLayout layout(fontName, fontSize, geometry, fonts, sink);
    for (int i = 0; i < pages.Count(); ++i)
        layout.addPage(pages.Items(i));
    layout.finish();
}
