#pragma once

#include "output/PageLayout.h"
#include "output/TextPages.h"

#include <QString>

#include <string>

// The one way pages of spool text become printed pages, for the printer, the PDF file and
// the preview alike: every page of text as its page RTF document in the slot's font and
// size, read and laid out from the top of a new printed page. Without pages of text there
// is one empty printed page.
class TextPageLayout
{
public:
    // Each printed page goes to the sink as soon as it is full.
    TextPageLayout(const QString& fontName, int fontSize, const PageGeometry& geometry, FontCollection& fonts,
        PageLayout::PageSink sink);

    void addPage(const TTextLine& page);
    // Hands over the last printed page.
    void finish();

private:
    std::string m_fontName; // as code page 1252 bytes, as the document carries it
    int m_fontSize;
    PageLayout m_layout;
};

// All the pages of a text at once.
void LayOutTextPages(const TTextLines& pages, const QString& fontName, int fontSize,
    const PageGeometry& geometry, FontCollection& fonts, const PageLayout::PageSink& sink);
