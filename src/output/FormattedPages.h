#pragma once

#include "output/PageLayout.h"
#include "output/TextPages.h"

#include <QString>

#include <string>

namespace quillmar::output {

// The one way pages of spool text become printed pages, for the printer, the PDF file and
// the preview alike: every page of text as its page RTF document in the slot's font and
// size, read and laid out from the top of a new printed page. A piece that continues a page
// goes on where the piece before it ended, in the formatting that piece ended with. Without
// pages of text there is one empty printed page.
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
    // After a piece that continues: its formatting, as the control words that make it.
    bool m_continuing = false;
    std::string m_carried;
};

// The formatting that a page text ends with, as the fewest "<$RTF>" control words that make
// it again: the last of each kind, in their order. Words that print something (a character,
// a tab, a line break) are left out.
std::string CarriedFormatting(std::string_view text);

// All the pages of a text at once.
void LayOutTextPages(const TTextLines& pages, const QString& fontName, int fontSize,
    const PageGeometry& geometry, FontCollection& fonts, const PageLayout::PageSink& sink);

} // namespace quillmar::output
